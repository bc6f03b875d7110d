#include "corrections/ntrip_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace gnss {
namespace {

class FakeProcessRunner final : public ProcessRunner {
  public:
    [[nodiscard]] std::string FindProgram(std::string_view program) const override {
        return program == "str2str" ? "/usr/bin/str2str" : "";
    }
    bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
        Program = program;
        Arguments = arguments;
        Running = StartSucceeds;
        return StartSucceeds;
    }
    void Stop() override { Running = false; }
    [[nodiscard]] bool IsRunning() const override { return Running; }
    [[nodiscard]] int ExitCode() const override { return Exit; }
    std::string TakeOutput() override { return std::exchange(Output, {}); }

    bool StartSucceeds = true;
    bool Running = false;
    int Exit = 0;
    std::string Output;
    std::string Program;
    std::vector<std::string> Arguments;
};

NtripClientSettings Caster() {
    NtripClientSettings settings;
    settings.CasterHost = "caster.example.org";
    settings.CasterPort = 2101;
    settings.MountPoint = "RTCM3_MSM";
    settings.User = "alice";
    settings.Password = "s3cr@t";
    return settings;
}

TEST(NtripClientTest, ArgumentsReadTheCasterAndServeTheLocalPort) {
    const std::vector<std::string> expected = {
        "-in", "ntrip://alice:s3cr@t@caster.example.org:2101/RTCM3_MSM", "-out", "tcpsvr://:16800"};
    EXPECT_EQ(NtripClientArguments(Caster(), 16800, std::nullopt), expected);

    NtripClientSettings anonymous = Caster();
    anonymous.User.clear();
    anonymous.Password.clear();
    EXPECT_EQ(NtripClientArguments(anonymous, 17000, std::nullopt)[1],
              "ntrip://caster.example.org:2101/RTCM3_MSM");
}

TEST(NtripClientTest, PositionIsSentOnlyWhenAsked) {
    NtripClientSettings settings = Caster();
    const CasterPosition position{24.5, -121.25, 35.5};
    EXPECT_EQ(NtripClientArguments(settings, 16800, position).size(), 4U);
    settings.SendPosition = true;
    const std::vector<std::string> arguments = NtripClientArguments(settings, 16800, position);
    const std::vector<std::string> tail(arguments.begin() + 4, arguments.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"-p", "24.500000000", "-121.250000000", "35.500",
                                              "-n", "10000"}));
}

TEST(NtripClientTest, SettingsProblems) {
    struct Row {
        void (*Change)(NtripClientSettings&);
        const char* Problem;
    };
    const Row rows[] = {
        {[](NtripClientSettings&) {}, ""},
        {[](NtripClientSettings& s) { s.CasterHost.clear(); }, "The caster host is missing"},
        {[](NtripClientSettings& s) { s.MountPoint = "a/b"; },
         "The mount point may not contain any of :@/"},
        {[](NtripClientSettings& s) { s.User = "al:ice"; }, "The user may not contain any of :@/"},
        {[](NtripClientSettings& s) { s.Password = "pa/ss"; },
         "The password may not contain any of /"},
        {[](NtripClientSettings& s) { s.Password = "pa ss"; },
         "The password may not contain blanks"},
        {[](NtripClientSettings& s) { s.CasterPort = 0; }, "The caster port is missing"},
        {[](NtripClientSettings& s) { s.User.clear(); }, "A password needs a user"},
    };
    for (const Row& row : rows) {
        NtripClientSettings settings = Caster();
        row.Change(settings);
        EXPECT_EQ(NtripSettingsProblem(settings), row.Problem);
    }
}

TEST(NtripClientTest, LaunchLogsTheCommandWithoutThePassword) {
    FakeProcessRunner runner;
    NtripClientLauncher launcher(runner);
    launcher.Settings = Caster();
    EXPECT_TRUE(launcher.ProgramFound());
    EXPECT_EQ(launcher.ButtonClicked(), NtripClientLauncher::ButtonAction::OpenDialog);
    std::string log;
    ASSERT_TRUE(launcher.Start(std::nullopt, 16800, log));
    EXPECT_EQ(runner.Program, "/usr/bin/str2str");
    EXPECT_EQ(runner.Arguments[1], "ntrip://alice:s3cr@t@caster.example.org:2101/RTCM3_MSM");
    EXPECT_EQ(log,
              "NTRIP client: /usr/bin/str2str -in ntrip://alice:****@caster.example.org:2101/"
              "RTCM3_MSM -out tcpsvr://:16800");
    EXPECT_EQ(log.find("s3cr"), std::string::npos);
    EXPECT_EQ(launcher.ButtonClicked(), NtripClientLauncher::ButtonAction::BringToFront);

    // The program's output is shown line by line, never with the password.
    runner.Output = "stream server start\n 2024/01/01 [CC---] s3cr@t 100 B\r";
    launcher.Poll();
    EXPECT_EQ(launcher.LastOutputLine(), " 2024/01/01 [CC---] **** 100 B");
    EXPECT_EQ(launcher.StateText(), "Running");

    runner.Running = false;
    runner.Exit = 3;
    launcher.Poll();
    EXPECT_EQ(launcher.StateText(), "Ended (exit code 3)");
}

TEST(NtripClientTest, InputStateOfTheClientsStatusLines) {
    struct Case {
        std::string_view Line;
        std::optional<ClientInputState> Expected;
    };
    const Case cases[] = {
        {"2026/12/09 16:51:33 [CW---]      20000 B   31872 bps (0) 127.0.0.1/SIM (1) waiting... ",
         ClientInputState::Connected},
        {"2026/12/09 16:51:43 [WC---]      52000 B   23880 bps (0) disconnected (1) 127.0.0.1",
         ClientInputState::Waiting},
        {"2026/12/09 16:50:44 [-W---]          0 B       0 bps (0) send error (111)",
         ClientInputState::Closed},
        {"2026/12/09 16:50:44 [EC---]          0 B       0 bps (0) http error",
         ClientInputState::Error},
        {"2026/12/09 16:50:44 [C]", ClientInputState::Connected},
        {"stream server start", std::nullopt},
        {"stream server stop", std::nullopt},
        {"", std::nullopt},
        {"2026/12/09 16:50:44 []", std::nullopt},
        {"2026/12/09 16:50:44 [CW---", std::nullopt},
        {"2026/12/09 16:50:44 [XC---]", std::nullopt},
        {"2026/12/09 16:50:44 [CX---]", std::nullopt},
        {"2026-12-09 16:50:44 [CC---]", std::nullopt},
        {"error [C] at 2026/12/09", std::nullopt},
        {" 2026/12/09 16:50:44 [CC---]", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClientInputStateOf(c.Line), c.Expected) << c.Line;
    }
}

TEST(NtripClientTest, CasterCountsAsUnreachableAfterTwoReportsWithoutInput) {
    FakeProcessRunner runner;
    NtripClientLauncher launcher(runner);
    launcher.Settings = Caster();
    std::string log;
    ASSERT_TRUE(launcher.Start(std::nullopt, 16800, log));
    auto report = [&](char input) {
        runner.Output = "2026/12/09 16:51:33 [" + std::string(1, input) + "W---]  0 B  0 bps\n";
        launcher.Poll();
        return launcher.CasterUnreachable();
    };
    // The report written at the start never counts; a connection resets the count.
    runner.Output = "stream server start\n";
    launcher.Poll();
    EXPECT_FALSE(report('-'));
    EXPECT_FALSE(report('W'));
    EXPECT_FALSE(report('C'));
    EXPECT_FALSE(report('W'));
    EXPECT_TRUE(report('E'));
    EXPECT_EQ(launcher.StateText(), "Running, the caster is unreachable");
    // Polls with no new output keep the verdict; other lines do not change it.
    runner.Output = "some other line\n";
    launcher.Poll();
    EXPECT_TRUE(launcher.CasterUnreachable());
    EXPECT_FALSE(report('C'));
    EXPECT_EQ(launcher.StateText(), "Running");

    // Several reports in one take all count, and a stopped client is never "unreachable".
    runner.Output = "2026/12/09 16:51:33 [WW---]\n2026/12/09 16:51:38 [WW---]\n";
    launcher.Poll();
    EXPECT_TRUE(launcher.CasterUnreachable());
    launcher.Stop();
    EXPECT_FALSE(launcher.CasterUnreachable());

    // A new start counts afresh.
    ASSERT_TRUE(launcher.Start(std::nullopt, 16800, log));
    EXPECT_FALSE(report('W'));
    EXPECT_FALSE(report('W'));
    EXPECT_TRUE(report('W'));
}

TEST(NtripClientTest, LaunchRefusals) {
    FakeProcessRunner runner;
    NtripClientLauncher launcher(runner);
    std::string log;
    launcher.Settings = Caster();
    launcher.Settings.ProgramPath = "/opt/none/str2str";
    EXPECT_FALSE(launcher.ProgramFound());
    EXPECT_FALSE(launcher.Start(std::nullopt, 16800, log));
    EXPECT_EQ(launcher.StateText(), "Program not found: /opt/none/str2str");

    launcher.Settings = Caster();
    launcher.Settings.SendPosition = true;
    EXPECT_FALSE(launcher.Start(std::nullopt, 16800, log));
    EXPECT_EQ(launcher.StateText(), "No position to send to the caster yet");

    launcher.Settings.SendPosition = false;
    runner.StartSucceeds = false;
    EXPECT_FALSE(launcher.Start(std::nullopt, 16800, log));
    EXPECT_EQ(launcher.StateText(), "Could not start /usr/bin/str2str");
    EXPECT_FALSE(runner.Running);
}

}  // namespace
}  // namespace gnss
