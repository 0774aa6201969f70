// Peak memory of the desktop program over a whole level, against an empty
// SDL window with the same renderer. Each runs as a process of its own and
// its peak resident size comes from the system when it ends: the program
// plays level 1 from its loading screen, found, cut and back on the level
// map, in real time in a shown window; the empty window shows black frames.
#include <SDL.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Through the loading screen, the title and the level map into level 1, the
// bomb under the second object, the red wire cut, the panel, the map again.
const char* const kWholeLevel =
    "wait 11.5\ntap 512 275\nwait 1\ntap 736 293\nwait 2\ntap 756 284\nwait 2\n"
    "tap 519 214\nwait 4\ndrag 739 123 873 448 10\nwait 4\nquit\n";

constexpr int kEmptyFrames = 120;

// The window and renderer the desktop host makes, showing nothing.
int empty_window() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_memory_bench: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("defuse", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "window_memory_bench: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowWindow(window);
    for (int i = 0; i < kEmptyFrames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// Runs a program to its end; its peak resident size in KiB, or -1.
long peak_kib(const char* path, char* const argv[]) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // What the program says is not for this table.
        if (FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;
        if (FILE* quiet = std::freopen("/dev/null", "w", stderr)) (void)quiet;
        execv(path, argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    std::fflush(stdout);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_RENDER_VSYNC", "0", 1);
    if (argc > 1 && std::strcmp(argv[1], "--empty-window") == 0) return empty_window();
    if (argc > 1) {
        std::fprintf(stderr, "usage: window_memory_bench\n");
        return 2;
    }

    char folder[] = "/tmp/defuse-memory-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("window_memory_bench: cannot make a temporary folder");
        return 1;
    }
    const std::string script = std::string(folder) + "/level.txt";
    const std::string store = std::string(folder) + "/settings.txt";
    std::ofstream(script) << kWholeLevel;

    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string empty_arg = "--empty-window";
    char* empty_argv[] = {self, empty_arg.data(), nullptr};
    const long empty = n > 0 ? peak_kib(self, empty_argv) : -1;

    std::string program = DEFUSE_DESKTOP_BINARY;
    std::string a1 = "--mute", a2 = "--seed", a3 = "1", a4 = "--random", a5 = "2,0", a6 = "--store", a8 = "--script";
    std::string store_arg = store, script_arg = script;
    char* game_argv[] = {program.data(), a1.data(),        a2.data(), a3.data(),         a4.data(), a5.data(),
                         a6.data(),      store_arg.data(), a8.data(), script_arg.data(), nullptr};
    const long game = peak_kib(program.c_str(), game_argv);

    std::remove(script.c_str());
    std::remove(store.c_str());
    rmdir(folder);
    if (empty <= 0 || game <= 0) {
        std::fprintf(stderr, "window_memory_bench: a run failed (empty window %ld KiB, level %ld KiB)\n", empty, game);
        return 1;
    }
    std::printf("renderer %s, video %s, window 1024x768, peak resident memory\n", std::getenv("SDL_RENDER_DRIVER"),
                std::getenv("SDL_VIDEODRIVER"));
    std::printf("empty window        %8.1f MiB\n", empty / 1024.0);
    std::printf("level 1 played      %8.1f MiB\n", game / 1024.0);
    std::printf("ratio               %8.2f\n", static_cast<double>(game) / static_cast<double>(empty));
    return 0;
}
