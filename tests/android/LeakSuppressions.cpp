// The Java VM these tests start keeps allocations it never frees (its compiler stubs, class
// data) past the end of the process; they are the VM's, not ours, so the leak checker of the
// sanitizer build leaves them out. Leaks of our own code are still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }
