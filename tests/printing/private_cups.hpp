// A private CUPS server for one test: configuration, spool, logs and a Unix
// socket all in a temporary directory of its own, so that it touches nothing
// of the system's and servers of tests that run side by side never meet. Its
// queue "capture" is raw and the default destination; a second queue, "pdf",
// converts text to PDF as a PDF or driverless printer does. A backend of our
// own keeps the bytes of job N in out/job-N.prn and its title in
// out/job-N.title.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace srclist::test {

// Where a CUPS client command such as lp, lpadmin or cupsd is found, with
// /usr/sbin searched too; empty when it is not installed.
std::string find_cups_program(const std::string& name);

// Why lp cannot be run here, or empty when it can.
std::string lp_unavailable();

// Why `timeout` cannot be run here, or empty when it can.
std::string timeout_unavailable();

// The command that runs the words after it in a mount namespace of its
// own, where it may mount a file system: `unshare -m` for root, and for
// anyone else `unshare -rm`, which is root in a user namespace of its own.
std::string private_mount_command();

// Why a run cannot have a small file system of its own here (a tmpfs
// mounted in a private mount namespace, through unshare), or empty when it
// can.
std::string private_tmpfs_unavailable();

class PrivateCups {
public:
    // Why no private server can be run here (CUPS not installed), or empty
    // when one can. Root or not: started by another user, it runs as that
    // user.
    static std::string unavailable();

    // Why a server with the converting queue cannot be run here (as for
    // unavailable(), or cups-filters or poppler-utils missing), or empty
    // when it can.
    static std::string converting_unavailable();

    // Starts the server and sets up the queue; throws when it cannot.
    PrivateCups();
    ~PrivateCups();  // stops the server and removes its directory
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // An `env` prefix for a shell command, that points CUPS clients at this
    // server and at its default destination alone.
    std::string environment() const;

    // Runs a shell command against this server; its status, and its
    // standard output and error in `output`.
    int client(const std::string& command, std::string* output = nullptr) const;

    // Adds the queue "pdf", through cups-filters' Generic PDF printer, and
    // makes it the default destination; throws when it cannot.
    void add_converting_queue() const;

    // Adds the queue `name` (afresh, where it was there) for a driverless
    // printer at `uri`, made as `lpadmin -m everywhere` makes one from what
    // the printer says of itself, and returns once the server has its PPD;
    // on paper of `page_size` ("Letter", "A4") or the printer's default;
    // makes it the default destination; throws when it cannot.
    void add_driverless_queue(const std::string& name, const std::string& uri,
                              const std::string& page_size = "") const;

    // Waits until no queue has a job pending or printing, for at most
    // `seconds`; false when the time ran out.
    bool wait_until_idle(int seconds = 30) const;

    // The bytes the capture backend kept of job `id`; nullopt when it kept
    // none.
    std::optional<std::string> job(int id) const;

    // The title that job `id` reached the backend with.
    std::string title(int id) const;

    // Jobs not yet printed, as `lpstat -o` lists them.
    std::string pending() const;

    // Every job the server has had, printed, cancelled or left pending, as
    // `lpstat -W all -o` lists them.
    std::string all_jobs() const;

private:
    void start();
    void stop();

    std::string dir_;
    pid_t pid_ = -1;
};

}  // namespace srclist::test
