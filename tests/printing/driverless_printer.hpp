// A simulated IPP Everywhere printer for one test, as most printers sold
// today are used: CUPS's ippeveprinter on a free port of the loopback
// interface, advertising nothing, with a D-Bus system bus of its own
// (ippeveprinter 2.4 will not start without one) and its files in a
// temporary directory of its own. It keeps the document of every job it
// receives, and answers for their names. Every process it starts ends with
// it, and with the test process should that die.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace srclist::test {

// Why a private CUPS server with a queue for such a printer cannot be run
// here (as for PrivateCups::converting_unavailable(), whose filters the
// queue uses, or for DriverlessPrinter::unavailable()), or empty when it
// can.
std::string driverless_queue_unavailable();

class DriverlessPrinter {
public:
    // Why no such printer can be run here (ippeveprinter, ipptool or
    // dbus-daemon not installed), or empty when one can.
    static std::string unavailable();

    // Starts the bus and a printer that takes documents of this type only
    // ("application/pdf" or "image/pwg-raster"); throws when it cannot.
    explicit DriverlessPrinter(const std::string& format);
    ~DriverlessPrinter();
    DriverlessPrinter(const DriverlessPrinter&) = delete;
    DriverlessPrinter& operator=(const DriverlessPrinter&) = delete;

    // Where CUPS reaches it: ipp://localhost:PORT/ipp/print.
    std::string uri() const;

    // The document of the printer's job `id`, as the printer received it;
    // nullopt when it has none.
    std::optional<std::string> document(int id) const;

    // The name of the printer's completed job `id`, as the printer reports
    // it; empty when it knows no such job.
    std::string job_name(int id) const;

private:
    void start_bus();
    void start_printer(const std::string& format);
    void stop();

    std::string dir_;
    std::string format_;
    int port_ = 0;
    pid_t bus_ = -1;
    pid_t printer_ = -1;
};

}  // namespace srclist::test
