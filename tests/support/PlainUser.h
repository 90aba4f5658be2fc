#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// Runs work on a thread of its own that has given up root's power to read and
// write where the permissions say no (capabilities are per thread), as a user
// would. For a user that is not root it changes nothing.
template<class F> void asPlainUser(F work)
{
    std::thread thread([&work] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            ::syscall(SYS_capset, &header, data);
        }
        work();
    });
    thread.join();
}
