#pragma once

// One message on a SOCK_SEQPACKET socket with descriptors passed beside its
// bytes (SCM_RIGHTS): how the judge hands the sandbox's helper a run, the
// helper hands it on to the run's init, and the answer's pidfd comes back.
// Plain on purpose, as sandbox_protocol.hpp is: the helper is static and
// small, and a failure is a value to report.

#include <errno.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cstddef>
#include <vector>

namespace check::process {

// Whether all of `bytes` went, with `fds` beside them.
inline bool send_with_descriptors(int socket, const void* bytes, std::size_t size, const std::vector<int>& fds) {
    std::vector<char> control(CMSG_SPACE(sizeof(int) * fds.size()));
    iovec part{const_cast<void*>(bytes), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (!fds.empty()) {
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
    }
    return sendmsg(socket, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// One message into `bytes`: its length, 0 where its sender has gone, or -1
// with errno. Its descriptors, at most `room`, close-on-exec, replace those
// in `fds`.
inline ssize_t receive_with_descriptors(int socket, void* bytes, std::size_t size, std::vector<int>& fds,
                                        std::size_t room) {
    std::vector<char> control(CMSG_SPACE(sizeof(int) * room));
    iovec part{bytes, size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    ssize_t n;
    do n = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    fds.clear();
    if (n <= 0) return n;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* received = reinterpret_cast<const int*>(CMSG_DATA(header));
        fds.insert(fds.end(), received, received + count);
    }
    return n;
}

}  // namespace check::process
