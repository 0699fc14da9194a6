#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

// Within its scope, file access is checked as for an ordinary user even when the tests run as
// root, so that a read-only folder or an unreadable file refuses as it would for the user.
// Linux drops the file-access capabilities with a non-zero filesystem user id; the group goes
// too, or root's group permissions would still apply.
class Unprivileged
{
public:
    Unprivileged()
    {
        if (geteuid() == 0) {
            setfsgid(nobody);
            setfsuid(nobody);
        }
    }
    ~Unprivileged()
    {
        if (geteuid() == 0) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

private:
    static constexpr unsigned nobody = 65534;
};
