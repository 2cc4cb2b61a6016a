-- Makes a session at RATE with one stereo track routed to the master bus and, unless PLUGIN is empty, that
-- VST3 plug-in inserted first on the track (deactivated when ACTIVE is 0), its parameters at their defaults
-- but for SETTINGS: "Name=value,Name=value" with the parameter names Ardour lists and the values it takes
-- for them. The region is added to the saved session afterwards (session_audio.py place).
--   ardour7-lua create_session.lua SESSION_DIR NAME PLUGIN ACTIVE RATE [SETTINGS]
local folder, name, plugin, active = arg[1], arg[2], arg[3] or "", arg[4] or "1"
local rate, settings = tonumber (arg[5] or "48000"), arg[6] or ""

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
assert (create_session (folder, name, rate), "cannot create the session")

local track = Session:new_audio_track (2, 2, nil, 1, "Sine", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front()
local master = Session:master_out()
for c = 0, 1 do
    track:output():audio (c):disconnect_all()
    track:output():audio (c):connect (master:input():audio (c):name())
end

if plugin ~= "" then
    local processor = ARDOUR.LuaAPI.new_plugin (Session, plugin, ARDOUR.PluginType.VST3, "")
    assert (not processor:isnil(), "plug-in not found: " .. plugin)
    assert (track:add_processor_by_index (processor, 0, nil, true) == 0, "cannot insert the plug-in")

    local instance = processor:to_insert():plugin (0)
    for setting in string.gmatch (settings, "[^,]+") do
        local key, value = string.match (setting, "^(.-)=(.*)$")
        local found = false
        for i = 0, instance:parameter_count() - 1 do
            if instance:parameter_label (i) == key then
                assert (ARDOUR.LuaAPI.set_processor_param (processor, i, tonumber (value)), "cannot set " .. key)
                print ("set", key, ARDOUR.LuaAPI.get_processor_param (processor, i, true))
                found = true
            end
        end
        assert (found, "no parameter " .. tostring (key))
    end

    if active == "0" then
        processor:deactivate()
    end
    print ("inserted", processor:display_name(), processor:active() and "active" or "deactivated")
end

Session:save_state ("", false, false, false, false, false)
close_session()
print ("session saved")
