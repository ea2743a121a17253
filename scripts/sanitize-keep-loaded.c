// Put ahead of the programs' libraries (LD_PRELOAD) in the address-sanitized
// run of scripts/sanitize.
//
// A library that the process unloads before it ends (a graphics or video
// driver that Qt or FFmpeg opened and closed again) takes its globals with
// it: the blocks those globals held then read as leaked, and the report
// cannot even name the code that made them, which is gone. Keeping every
// library loaded to the end lets the leak check see them as it sees any
// other library's lasting state, and name the code of a real leak.
// Tollix itself loads no library at run time.
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
