#!/usr/bin/env python3
"""What the Ardour tests read from Ardour's files and processes.

  ardour-tools.py loop <session.ardour> <VST3|LV2>   the loop Vorlix 3's saved state holds ("" for an
                                                     LV2 state, which is kept in a file of its own),
                                                     exit 1 when the session holds no Vorlix 3 with a state
  ardour-tools.py compare <first.wav> <other.wav>    exit 0 when the samples are identical, 2 when they
                                                     differ only as MDA Piano's block ends make them, 1
                                                     otherwise; says where they part, how much, what shift
  ardour-tools.py stacks <gdb backtraces>...         which side a hung process hung on: "plug-in" when in
                                                     every look a thread is inside Vorlix 3's processing
                                                     or one of its threads is busy, "harness" otherwise
"""
import base64
import math
import os
import re
import sys
import wave
import xml.etree.ElementTree as ElementTree


def saved_loop(session_file, plugin_format):
    root = ElementTree.parse(session_file).getroot()
    for processor in root.iter('Processor'):
        if processor.get('name') != 'Vorlix 3' or processor.get('type') != plugin_format.lower():
            continue
        if plugin_format == 'VST3':
            chunk = processor.find('.//chunk')
            if chunk is None or not chunk.text:
                return None
            found = re.search(rb'midiClip="([^"]*)"', base64.b64decode(chunk.text))
            return found.group(1).decode() if found else None
        lv2 = processor.find('lv2')
        state_dir = lv2.get('state-dir') if lv2 is not None else None
        if not state_dir:
            return None
        state = os.path.join(os.path.dirname(session_file), 'plugins', processor.get('id'), state_dir, 'state.ttl')
        return '' if os.path.exists(state) and 'StateString' in open(state, encoding='utf-8').read() else None
    return None


def samples_of(path):
    with wave.open(path) as w:
        return w.getnchannels(), w.getsampwidth(), w.readframes(w.getnframes())


def compare(first, other):
    """0: the same samples. 2: they differ nowhere by more than -70 dBFS and not by a shift: MDA
    Piano ends a voice that has died away, and clears its filters, at the end of a block, so its
    faintest output follows where the host splits its blocks, which Ardour's export pre-roll moves.
    1: anything else (a shift, a different loop), described."""
    a, b = samples_of(first), samples_of(other)
    if a == b:
        return 0
    channels, width, data_a = a
    data_b = b[2]
    frame = channels * width
    if a[:2] != b[:2] or len(data_a) != len(data_b):
        print('the two exports differ in format or length (%d and %d bytes)' % (len(data_a), len(data_b)))
        return 1

    def values(data, start, count):
        return [int.from_bytes(data[i:i + width], 'little', signed=True)
                for i in range(start * width, min(len(data), (start + count) * width), width)]

    full_scale = float(1 << (8 * width - 1))
    x, y = values(data_a, 0, len(data_a) // width), values(data_b, 0, len(data_b) // width)
    first_difference = next(i for i in range(len(x)) if x[i] != y[i]) // channels
    largest = max(abs(p - q) for p, q in zip(x, y)) / full_scale

    # One second of the first channel from where they part is enough to find a shift.
    left_a, left_b = x[first_difference * channels::channels][:48000], y[first_difference * channels::channels][:48000]
    best_shift, best_matches = 0, -1
    for shift in range(-32, 33):
        matches = sum(1 for i in range(max(0, -shift), min(len(left_a), len(left_b) - shift))
                      if left_a[i] != 0 and left_a[i] == left_b[i + shift])
        if matches > best_matches:
            best_shift, best_matches = shift, matches

    print('the exports part at sample %d, by %.1f dBFS at the most; from there the second matches the first '
          'best %d samples later' % (first_difference, 20.0 * math.log10(largest), best_shift))
    return 2 if best_shift == 0 and largest < 10.0 ** (-70.0 / 20.0) else 1


IDLE_FRAMES = re.compile(r'futex|poll|select|epoll_wait|nanosleep|pthread_cond_|sem_wait|__GI___wait|'
                         r'WaitableEvent::wait|do_futex|syscall|read \(|accept|recv')


def plugin_activity(dump):
    """Of the threads in gdb's 'thread apply all bt' that run Vorlix 3's code: how many, how many are
    inside its processing, how many are busy elsewhere (not waiting)."""
    threads = re.split(r'\n(?=Thread \d+ )', open(dump, encoding='utf-8', errors='replace').read())
    plugin_threads = processing = busy = 0
    for thread in threads:
        frames = [line for line in thread.splitlines() if line.startswith('#')]
        if not any('Vorlix 3.so' in f or 'Vorlix3AudioProcessor' in f or ' vx::' in f for f in frames):
            continue
        plugin_threads += 1
        if any('Vorlix3AudioProcessor::processBlock' in f for f in frames):
            processing += 1
        elif frames and not IDLE_FRAMES.search(frames[0]):
            busy += 1
    return plugin_threads, processing, busy


def stacks(dumps):
    """The plug-in is to blame when in every dump one of its threads is inside its processing or
    busy: a host that merely keeps calling it is caught there now and then, not every time."""
    activity = [plugin_activity(dump) for dump in dumps]
    if all(processing or busy for _, processing, busy in activity):
        print('plug-in: in each of %d looks at the threads, one running its code was working (threads, '
              'inside its processing, busy elsewhere: %s)' % (len(dumps), activity))
    else:
        print('harness: the plug-in\'s threads were waiting while Ardour hung (threads, inside its '
              'processing, busy elsewhere: %s)' % activity)
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == 'loop':
        loop = saved_loop(argv[2], argv[3])
        if loop is None:
            return 1
        print(loop)
        return 0
    if len(argv) == 4 and argv[1] == 'compare':
        return compare(argv[2], argv[3])
    if len(argv) >= 3 and argv[1] == 'stacks':
        return stacks(argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
