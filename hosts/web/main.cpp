// defuse in a web page: the page (page/page.js) loads the site's assets
// into the memory file system, then runs this; the game goes on in the
// browser's animation frames after main returns.
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "hosts/web/browser.h"
#include "hosts/web/console_log.h"
#include "hosts/web/url_options.h"
#include "hosts/web/web_host.h"

int main() {
    char* query = web_query_string();
    const std::string text = query ? query : "";
    std::free(query);
    std::vector<std::string> errors;
    WebOptions options = parse_url_options(text, &errors);
    for (const std::string& error : errors)
        console_line(ConsoleLevel::error, "defuse: bad URL parameter: " + error + "; the game starts without it");

    // A run can always be replayed: it says which seed it plays.
    if (!options.host.seed_given) {
        std::random_device device;
        options.host.seed = (static_cast<std::uint64_t>(device()) << 32) | device();
        options.host.seed_given = true;
    }
    console_line(ConsoleLevel::info, "defuse: seed " + std::to_string(options.host.seed));

    static WebHost host(options);
    host.start();
    return 0;
}
