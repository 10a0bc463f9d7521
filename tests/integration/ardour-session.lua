-- Builds an Ardour session headless: a MIDI track with Vorlix 3 (VST3 or LV2) feeding MDA Piano, and
-- a range the export renders; with "generate" it presses Generate and waits until the plug-in's saved
-- state holds a new loop. Then it saves the session. What the harness needs to know it prints on
-- lines of their own: "VX3-NOT-FOUND <what>" (Ardour does not know the plug-in: the harness's scan
-- failed), "VX3-SAVED" (the session is on disk), "VX3-NO-LOOP" (Generate made no loop in time).
--
--   ardour7-lua ardour-session.lua <session folder> <name> <VST3|LV2> <plug-in id> <seconds> <generate|keep>

local folder, name, format, id, seconds, action = arg[1], arg[2], arg[3], arg[4], tonumber (arg[5]), arg[6]
local rate = 48000

local session = create_session (folder, name, rate)
if not session then
	error ("Ardour could not create the session in " .. folder)
end

local pluginType = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
local info = ARDOUR.LuaAPI.new_plugin_info (id, pluginType)
if info:isnil () then
	print ("VX3-NOT-FOUND " .. format .. " " .. id)
	return
end

local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
	ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), false, info, nil, nil, 1, "Vorlix",
	ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local track = tracks:front ()
local vorlix = track:nth_plugin (0)
if vorlix:isnil () or vorlix:display_name () ~= "Vorlix 3" then
	error ("the track has no Vorlix 3 as its instrument")
end

local piano = ARDOUR.LuaAPI.new_plugin (Session, "http://drobilla.net/plugins/mda/Piano", ARDOUR.PluginType.LV2, "")
if piano:isnil () then
	print ("VX3-NOT-FOUND LV2 http://drobilla.net/plugins/mda/Piano")
	return
end
track:add_processor_by_index (piano, 1, nil, true)
if track:nth_plugin (1):isnil () or track:nth_plugin (1):display_name () ~= "MDA Piano" then
	error ("MDA Piano did not follow Vorlix 3 on the track")
end

-- Lua cannot set the session range itself: a named range that the harness turns into it.
local range = Session:locations ():add_range (Temporal.timepos_t (0), Temporal.timepos_t (math.floor (seconds * rate)))
range:set_name ("vx3-session-range")

-- The loop in the plug-in's state, as a saved snapshot of the session holds it (VST3 only).
local function decodeBase64 (text)
	local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
	local bits, count, out = 0, 0, {}
	for c in text:gmatch ("[%w%+/]") do
		bits = (bits << 6) | (alphabet:find (c, 1, true) - 1)
		count = count + 6
		if count >= 8 then
			count = count - 8
			out[#out + 1] = string.char ((bits >> count) & 0xff)
		end
	end
	return table.concat (out)
end

local function savedState ()
	Session:save_state ("vx3-probe", false, false, false, false, false)
	local file = io.open (folder .. "/vx3-probe.ardour", "r")
	if not file then
		return ""
	end
	local text = file:read ("a")
	file:close ()
	local processor = text:match ('<Processor[^>]- name="Vorlix 3".-</Processor>')
	local chunk = processor and processor:match ("<chunk>([^<]*)</chunk>")
	return chunk and decodeBase64 (chunk) or ""
end

-- Ardour hands parameter changes to the plug-in in its next block: waits (20 s at most) until the
-- saved state shows what was asked for.
local function waitForState (isWanted)
	for _ = 1, 100 do
		local state = savedState ()
		if isWanted (state) then
			return true
		end
		sleep (0.2)
	end
	return false
end

local function loopOf (state)
	return state:match ('midiClip="([^"]*)"')
end

local function generateOf (state)
	return tonumber (state:match ('<PARAM id="generate" value="([^"]*)"'))
end

local function parameterIndex (processor, label)
	local plugin = processor:to_insert ():plugin (0)
	for n = 0, plugin:parameter_count () - 1 do
		local index, references = plugin:nth_parameter (n, true)
		if references[2] and plugin:parameter_label (index) == label then
			return n
		end
	end
	error ("Vorlix 3 has no parameter " .. label)
end

if action == "generate" then
	local before = loopOf (savedState ())
	local generate = parameterIndex (vorlix, "Generate")

	ARDOUR.LuaAPI.set_processor_param (vorlix, generate, 1)
	local made = waitForState (function (state) return loopOf (state) ~= nil and loopOf (state) ~= before end)
	-- Released, so that reopening the project does not press it again.
	ARDOUR.LuaAPI.set_processor_param (vorlix, generate, 0)
	local released = waitForState (function (state) return generateOf (state) == 0 end)
	os.remove (folder .. "/vx3-probe.ardour")
	os.remove (folder .. "/vx3-probe.ardour.bak")

	if not made or not released then
		print ("VX3-NO-LOOP")
		return
	end
end

Session:save_state ("", false, false, false, false, false)
print ("VX3-SAVED")
