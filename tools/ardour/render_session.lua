-- Loads a session and exports its master bus over its first FRAMES frames as a 32-bit float WAV named NAME.wav in
-- OUT_DIR, through the export preset "Float WAV for render checks" (render.sh installs it), with the dummy
-- backend running BUFFER frames per cycle (default: the backend's).
--   ardour7-lua render_session.lua SESSION_DIR NAME OUT_DIR FRAMES [BUFFER]
local folder, name, out, frames, buffer = arg[1], arg[2], arg[3], tonumber (arg[4]), tonumber (arg[5] or "")

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
if buffer then
    assert (AudioEngine:set_buffer_size (buffer) == 0, "cannot set the buffer size")
end
assert (load_session (folder, name), "cannot load the session")

print ("block size", Session:get_block_size(), "sample rate", Session:nominal_sample_rate())
local export = Session:simple_export()
assert (export:set_preset ("6b1f3e0c-2d4a-4c57-9a61-0c5e4d8b7a31"), "export preset missing")
export:set_name ("render")
export:set_folder (out)
export:set_range (0, frames)
assert (export:check_outputs(), "nothing to export")
print ("export", export:run_export() and "done" or "FAILED")
close_session()
print ("session closed")
