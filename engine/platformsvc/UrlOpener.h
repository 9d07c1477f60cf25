#pragma once
// Opens links (the settings' privacy policy and terms) in the desktop's browser. Every link
// the game asks for is remembered, so a headless run reports what a player would have seen
// open. Only http and https addresses are handed on, as one argument to the opener program,
// never through a shell: a link from the text table cannot become a command.

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace lark {

// True for an "http://" or "https://" address with a host and no spaces or control characters.
bool IsOpenableUrl(std::string_view url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Opens the link, or refuses it (not openable, or the opener could not be started).
    bool Open(std::string_view url);

    // Offers a file the game wrote (a shared picture) to the desktop, which opens it in the
    // program it picks for that kind of file. Only an absolute path to an existing regular
    // file is handed on, as one argument.
    bool OpenFile(const std::string& path);

    // What the game asked for, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& filesOpened() const { return files_; }
    const std::vector<std::string>& refused() const { return refused_; }
    // "xdg-open" or "recorded": how links are opened.
    virtual std::string_view Method() const = 0;

protected:
    // Hands an openable link to the platform; false when that failed.
    virtual bool Launch(const std::string& url) = 0;

private:
    std::vector<std::string> opened_, refused_, files_;
};

// Runs `program url` (default xdg-open, the freedesktop opener) and does not wait for it.
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~DesktopUrlOpener() override;
    std::string_view Method() const override { return program_; }

protected:
    bool Launch(const std::string& url) override;

private:
    void Reap(bool wait);
    std::string program_;
    std::vector<pid_t> children_;
};

// Headless runs and tests: links are only recorded.
class RecordingUrlOpener final : public UrlOpener {
public:
    std::string_view Method() const override { return "recorded"; }

protected:
    bool Launch(const std::string&) override { return true; }
};

}  // namespace lark
