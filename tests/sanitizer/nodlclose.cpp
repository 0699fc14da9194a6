// Preloaded after the AddressSanitizer runtime in sanitizer test runs. Mesa unloads its DRI driver
// before the leak check runs, so the driver's allocations show up as "<unknown module>" and no
// suppression can match them; keeping every library mapped keeps their names in the stacks.
extern "C" int dlclose(void *)
{
    return 0;
}
