#pragma once

#include "tests/support/Process.h"

#include <string>
#include <vector>

// A fresh minimal Debian system of one release (bookworm, trixie), unpacked
// by scripts/debian-root.sh from the chroot that the scripts share, with apt's
// lists up to date; removed with this object. Commands run in it as root, with
// the machine's network.
class DebianRoot {
public:
    explicit DebianRoot(const std::string& release);
    ~DebianRoot();
    DebianRoot(const DebianRoot&) = delete;
    DebianRoot& operator=(const DebianRoot&) = delete;

    CommandResult run(std::vector<std::string> command) const;
    // A POSIX shell script, stopped by its first failing command.
    CommandResult shell(const std::string& script) const { return run({"sh", "-ec", script}); }
    // Where it is on this machine; empty where it could not be made.
    const std::string& path() const { return folder; }
    // Why it could not be made; empty where it was.
    const std::string& failure() const { return why; }

private:
    std::string folder;
    std::string why;
};
