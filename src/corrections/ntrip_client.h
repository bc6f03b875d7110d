#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corrections/process_runner.h"

namespace gnss {

inline constexpr std::string_view kDefaultNtripProgram = "str2str";
inline constexpr uint16_t kDefaultCasterPort = 2101;

// What the NTRIP client dialog asks for.
struct NtripClientSettings {
    std::string ProgramPath = std::string(kDefaultNtripProgram);
    std::string CasterHost;
    uint16_t CasterPort = kDefaultCasterPort;
    std::string MountPoint;
    std::string User;
    std::string Password;
    bool SendPosition = false;      // send the receiver's position to the caster (network RTK)
    bool RememberPassword = false;  // the password is kept in the settings file only then
};

// A position for the caster: latitude and longitude in degrees, height in metres.
struct CasterPosition {
    double LatitudeDeg = 0.0;
    double LongitudeDeg = 0.0;
    double HeightM = 0.0;
};

// Why the settings cannot make a client stream address; empty when they can. The address is
// "ntrip://user:password@host:port/mount", so the user may hold none of ':', '@', '/', the
// password no '/', and nothing may hold blanks or control characters.
[[nodiscard]] std::string NtripSettingsProblem(const NtripClientSettings& settings);

// The client program's arguments: read the caster's mount point, serve the stream on the local
// TCP port; with a position, send it to the caster as GGA every 10 s.
[[nodiscard]] std::vector<std::string> NtripClientArguments(
    const NtripClientSettings& settings, uint16_t localPort,
    const std::optional<CasterPosition>& position);

// The command line as it may be shown or logged: the password replaced by "****".
[[nodiscard]] std::string RedactedCommandLine(std::string_view program,
                                              const std::vector<std::string>& arguments,
                                              std::string_view password);

// `text` with every occurrence of `secret` replaced by "****".
[[nodiscard]] std::string Redacted(std::string_view text, std::string_view secret);

// The client program's input (its connection to the caster) as its status lines report it.
enum class ClientInputState : uint8_t { Connected, Waiting, Closed, Error };

// The input's state in one status line of the client program, which reports every few seconds
// one letter per stream, input first: "2026/12/09 16:51:33 [CW---]  20000 B  31872 bps ...".
// Nothing for any other line.
[[nodiscard]] std::optional<ClientInputState> ClientInputStateOf(std::string_view line);

// Status lines in a row, after the first one following the start, that must report the input
// not connected before the caster counts as unreachable (about 5 s apart).
inline constexpr int kCasterLostReports = 2;

// Starts, watches and stops the NTRIP client program, and keeps its state text for the dialog.
class NtripClientLauncher {
  public:
    enum class ButtonAction : uint8_t { OpenDialog, BringToFront };

    NtripClientLauncher() = default;
    explicit NtripClientLauncher(ProcessRunner& runner) : runner_(&runner) {}
    NtripClientLauncher(const NtripClientLauncher&) = delete;
    NtripClientLauncher& operator=(const NtripClientLauncher&) = delete;
    // The adapter that starts programs (NoProcessRunner until one is given).
    void SetRunner(ProcessRunner& runner) { runner_ = &runner; }
    void ResetRunner() { runner_ = &noRunner_; }

    NtripClientSettings Settings;

    // The toolbar button is enabled when the program path names an existing program.
    [[nodiscard]] bool ProgramFound() const;
    // The button: while the client runs its window comes to the front, else the dialog opens.
    [[nodiscard]] ButtonAction ButtonClicked() const;

    // Starts the client; false (with the reason in StateText) when the settings are incomplete
    // or the program did not start. The command line goes to `logLine` without the password.
    bool Start(const std::optional<CasterPosition>& position, uint16_t localPort,
               std::string& logLine);
    void Stop();
    // Once a second: takes the program's output and notices its end.
    void Poll();

    [[nodiscard]] bool Running() const { return runner_->IsRunning(); }
    [[nodiscard]] const std::string& StateText() const { return stateText_; }
    [[nodiscard]] const std::string& LastOutputLine() const { return lastOutputLine_; }
    // The running client has reported its input not connected for kCasterLostReports status
    // lines in a row: it serves its local port but has nothing to serve.
    [[nodiscard]] bool CasterUnreachable() const {
        return runner_->IsRunning() && inputDownReports_ >= kCasterLostReports;
    }

  private:
    NoProcessRunner noRunner_;
    ProcessRunner* runner_ = &noRunner_;
    bool started_ = false;
    std::string stateText_ = "Not started";
    std::string lastOutputLine_;
    std::string outputTail_;
    int statusReports_ = 0;     // status lines since the start
    int inputDownReports_ = 0;  // of them, the last ones in a row without input

    void TakeStatusLine(std::string_view line);
};

}  // namespace gnss
