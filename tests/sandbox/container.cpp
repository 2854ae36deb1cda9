// container --root|--nobody [--no-landlock] COMMAND [ARG...]: COMMAND as a default
// container runtime starts it, where no namespace can be made, for the
// tests of the sandbox's second tier.
// --root: root with the runtime's default capabilities only (bounding,
// effective, permitted and inheritable sets), no new privileges, and a
// system call filter refusing what the runtime's default profile refuses
// for making a sandbox: new namespaces (unshare, setns, clone with a
// CLONE_NEW* flag; clone3 as not there, so that glibc falls back to
// clone), mounts, pivot_root, keyctl and bpf.
// --nobody: the same filter, as nobody, with no capability at all: a host
// that refuses an unprivileged user its user namespaces.
// --no-landlock: a kernel without Landlock besides, whose system calls for
// it are not there.

#include <grp.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The capabilities a default container runtime leaves root.
constexpr int default_capabilities[] = {
    CAP_CHOWN,  CAP_DAC_OVERRIDE, CAP_FSETID,  CAP_FOWNER,           CAP_MKNOD,      CAP_NET_RAW, CAP_SETGID,
    CAP_SETUID, CAP_SETFCAP,      CAP_SETPCAP, CAP_NET_BIND_SERVICE, CAP_SYS_CHROOT, CAP_KILL,    CAP_AUDIT_WRITE};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "container: %s: %s\n", what, std::strerror(errno));
    _exit(126);
}

bool kept(int capability) {
    for (int each : default_capabilities)
        if (each == capability) return true;
    return false;
}

void keep_default_capabilities() {
    for (int capability = 0; capability <= CAP_LAST_CAP; ++capability)
        if (!kept(capability) && prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0 && errno != EINVAL)
            fail("PR_CAPBSET_DROP");
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    for (int capability : default_capabilities) {
        __u32 bit = 1U << (capability % 32);
        data[capability / 32].effective |= bit;
        data[capability / 32].permitted |= bit;
        data[capability / 32].inheritable |= bit;
    }
    if (syscall(SYS_capset, &header, data) != 0) fail("capset");
}

// The flags of clone that make a namespace, as the runtime's profile
// tests them.
constexpr unsigned new_namespace_flags =
    CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;

#define REFUSE(nr, error) \
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (nr), 0, 1), BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error))

void refuse_sandbox_calls(bool landlock) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        REFUSE(SYS_unshare, EPERM),
        REFUSE(SYS_setns, EPERM),
        REFUSE(SYS_clone3, ENOSYS),
        REFUSE(SYS_mount, EPERM),
        REFUSE(SYS_umount2, EPERM),
        REFUSE(SYS_pivot_root, EPERM),
        REFUSE(SYS_keyctl, EPERM),
        REFUSE(SYS_bpf, EPERM),
        REFUSE(static_cast<__u32>(landlock ? SYS_clone3 : SYS_landlock_create_ruleset), ENOSYS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, new_namespace_flags, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) fail("no new privileges");
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) fail("seccomp");
}

#undef REFUSE

}  // namespace

int main(int argc, char** argv) {
    bool root = argc > 2 && std::strcmp(argv[1], "--root") == 0;
    bool nobody = argc > 2 && std::strcmp(argv[1], "--nobody") == 0;
    bool landlock = !(argc > 3 && std::strcmp(argv[2], "--no-landlock") == 0);
    int command = landlock ? 2 : 3;
    if (!root && !nobody) {
        std::fprintf(stderr, "usage: container --root|--nobody [--no-landlock] COMMAND [ARG...]\n");
        return 64;
    }
    if (root) keep_default_capabilities();
    refuse_sandbox_calls(landlock);
    if (nobody &&
        (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
        fail("becoming nobody");
    execvp(argv[command], argv + command);
    fail(argv[command]);
}
