#include "hosts/common/script_executor.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/screen.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "hosts/common/event_log.h"
#include "hosts/common/exit_status.h"

using Phase = eng::EventDispatcher::Phase;

ScriptExecutor::ScriptExecutor(ScriptHost& host, const char* program, std::ostream& out, std::ostream& err,
                               int first_touch_id)
    : host_(host), program_(program), out_(out), err_(err), touch_id_(first_touch_id - 1) {}

bool ScriptExecutor::execute(const ScriptCommand& c, int line) {
    using K = ScriptCommand::Kind;
    line_ = line;
    switch (c.kind) {
        case K::none:
            return true;
        case K::wait:
            return host_.frames(std::llround(c.seconds * 60.0));
        case K::tap:
            ++touch_id_;
            touch(Phase::began, c.x1, c.y1);
            touch(Phase::ended, c.x1, c.y1);
            return host_.frames(1);
        case K::down:
            ++touch_id_;
            touch(Phase::began, c.x1, c.y1);
            return host_.frames(1);
        case K::move:
            touch(Phase::moved, c.x1, c.y1);
            return host_.frames(1);
        case K::up:
            touch(Phase::ended, c.x1, c.y1);
            return host_.frames(1);
        case K::drag:
            ++touch_id_;
            touch(Phase::began, c.x1, c.y1);
            if (!host_.frames(1)) return false;
            for (int i = 1; i <= c.moves; ++i) {
                const float f = static_cast<float>(i) / static_cast<float>(c.moves);
                touch(Phase::moved, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f);
                if (!host_.frames(1)) return false;
            }
            touch(Phase::ended, c.x2, c.y2);
            return host_.frames(1);
        case K::background:
            if (eng::Application* app = host_.app()) app->app_to_background();
            return true;
        case K::foreground:
            if (eng::Application* app = host_.app()) app->app_to_foreground();
            return true;
        case K::dump:
            dump_scenes(out_);
            return true;
        case K::quit:
            return false;
    }
    return true;
}

// A design point -> the window's drawing coordinates, held inside it.
void ScriptExecutor::touch(Phase phase, float x, float y) {
    const eng::Size window = eng::Director::instance().window_size();
    const eng::Vec2 scale = design_scale(window);
    float wx = x * scale.x;
    float wy = y * scale.y;
    if (wx < 0.f || wy < 0.f || wx > window.width || wy > window.height) {
        err_ << program_ << ": script line " << line_ << ": touch at " << x << ' ' << y
             << " lies outside the window; held at its edge\n";
        wx = std::clamp(wx, 0.f, window.width);
        wy = std::clamp(wy, 0.f, window.height);
    }
    host_.touch(phase, touch_id_, eng::Vec2(wx, wy));
}

ScriptEnd run_script(std::istream& script, const std::string& script_name, ScriptHost& host, const char* program,
                     std::ostream& out, std::ostream& err, int first_touch_id) {
    ScriptExecutor executor(host, program, out, err, first_touch_id);
    ScriptLineReader reader(script);
    for (int line = 1;; ++line) {
        const ScriptLineReader::Result read = reader.next();
        if (read != ScriptLineReader::Result::line) out.flush();
        if (read == ScriptLineReader::Result::end) return ScriptEnd::finished;
        if (read == ScriptLineReader::Result::failed) {
            err << program << ": " << cannot_read_script(script_name, reader.error()) << '\n';
            return ScriptEnd::unreadable;
        }
        if (read == ScriptLineReader::Result::too_long) {
            err << program << ": script line " << line << ": longer than " << kMaxScriptLine
                << " characters: " << reader.line().substr(0, kQuotedLineStart) << "...\n";
            return ScriptEnd::malformed;
        }
        ScriptCommand command;
        std::string error;
        if (!parse_script_line(reader.line(), &command, &error)) {
            out.flush();
            err << program << ": script line " << line << ": " << error << ": " << reader.line() << '\n';
            return ScriptEnd::malformed;
        }
        if (!executor.execute(command, line)) {
            out.flush();
            return ScriptEnd::quit;
        }
    }
}

int script_exit_status(ScriptEnd end) {
    return end == ScriptEnd::malformed || end == ScriptEnd::unreadable ? kExitBadInput : kExitSuccess;
}

std::string cannot_read_script(const std::string& name, const std::string& reason) {
    return "cannot read script " + name + ": " + reason;
}

bool ScriptFile::open(const std::string& name, std::istream& standard_input, std::string* error) {
    name_ = name;
    if (name == "-") {
        stream_ = &standard_input;
        return true;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec)) {
        *error = cannot_read_script(name, "it is a folder");
        return false;
    }
    errno = 0;
    file_.open(name);
    if (!file_) {
        *error = cannot_read_script(name, errno != 0 ? std::strerror(errno) : "it cannot be opened");
        return false;
    }
    stream_ = &file_;
    return true;
}
