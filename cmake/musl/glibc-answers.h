/* Force-included into every C++ file built against musl.
 *
 * g++'s libstdc++ headers are configured for glibc and ask it two things
 * that musl does not answer; nothing else in them needs changing:
 * - os_defines.h tests glibc's version with __GLIBC_PREREQ. musl is no glibc
 *   of any version, so every such test is false.
 * - c++locale.h names the locale handle by glibc's internal name __locale_t;
 *   musl's locale_t is a pointer to the same-named struct, declared here
 *   without pulling <locale.h> into every file. */
#ifndef SUITE_GLIBC_ANSWERS_H
#define SUITE_GLIBC_ANSWERS_H
#define __GLIBC_PREREQ(major, minor) 0
typedef struct __locale_struct* __locale_t;
#endif
