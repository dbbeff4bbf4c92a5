// Linked into the test programs and the game of the sanitizer build only. The GL driver is a library
// loaded and unloaded at run time; once unloaded, what it keeps until the end of the process shows up
// as leaks without a name. Keeping every library loaded until the process ends lets the leak checker
// see those blocks as the driver's own and report only ours.
extern "C" int dlclose(void*)
{
    return 0;
}
