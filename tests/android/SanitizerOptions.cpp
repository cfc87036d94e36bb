// What the sanitizer build needs to know about the Java VM these tests start.
//
// The VM catches its own SIGSEGVs (implicit null checks, stack banging), so the address
// sanitizer leaves that signal to it.
//
// The VM keeps allocations it never frees (its compiler stubs, class data) past the end of the
// process; they are the VM's, not ours, so the leak checker leaves out every allocation with
// libjvm.so on its stack. That test matches any frame of the stack kept for the allocation, and
// a native method called from Java has the VM's frames a few calls below it, so only the
// innermost four frames are kept: the VM's own allocations have it within two, while ours,
// made in the glue's native methods or deeper, stay reported.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:malloc_context_size=4";
}
#endif
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }
