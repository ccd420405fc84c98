/* Stands in for a property library built for the other processor. The
 * bridge reads only the file's machine field and never loads it, so on
 * POSIX a tiny shared object is enough: it needs no 32-bit C runtime. */
int testlib_other_arch(void) { return 0; }
