/*
 * Links one envelope editor to the plugin state under a curve prefix. A finished edit in the
 * envelope is written to the root tree inside an undo transaction, and only a write that reports a
 * change is passed on as this component's change message. A change to the root's nodes property,
 * or a new root, queues a read through nodesChanged, and the nodes read reach the envelope through
 * its own queued setNodes.
 */
#include "ui/envelope/EnvelopeWrapper.h"
#include "core/VXUndoHistory.h"
#include "presets/VXCurveProperties.h"

EnvelopeWrapper::EnvelopeWrapper (juce::AudioProcessorValueTreeState& s, const juce::String& curvePrefix)
    : state (s),
      prefix (curvePrefix),
      nodesId (vx::CurveProperties::nodesId (curvePrefix)),
      weightsId (vx::CurveProperties::weightsId (curvePrefix))
{
    addAndMakeVisible (envelope);
    envelope.addChangeListener (this);
    state.state.addListener (this);
}

EnvelopeWrapper::~EnvelopeWrapper()
{
    state.state.removeListener (this);
    envelope.removeChangeListener (this);
}

void EnvelopeWrapper::resized()
{
    envelope.setBounds (getLocalBounds());
    // The envelope has already redrawn its squares at the new size in its own resized; this then
    // queues the stored nodes to be shown.
    readNodes();
}

void EnvelopeWrapper::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const vx::UndoTransaction edit (state, "Curve edit");
    // The nodes are read in the area the squares stand in, not the current size.
    if (vx::CurveProperties::write (state.state, prefix, envelope.nodes(), envelope.getSquareArea(), this))
        sendChangeMessage();
}

void EnvelopeWrapper::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only the nodes property of the root counts; a changed weights property or a child tree
    // redraws nothing.
    if (property == nodesId && tree == state.state)
        nodesChanged.request();
}

void EnvelopeWrapper::valueTreeRedirected (juce::ValueTree&)
{
    // A redirected listener means the whole state was replaced, so the nodes are read again.
    nodesChanged.request();
}

void EnvelopeWrapper::readNodes()
{
    envelope.setNodes (vx::CurveProperties::readNodes (state.state, prefix));
}
