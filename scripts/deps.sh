# Sourced by the scripts: installs what scripts/deps.txt lists when a
# package is missing, as root or through sudo; otherwise names the packages
# and stops. On a system without dpkg it only says what the build needs.
ensure_packages() {
    local list="${1:-$(dirname "${BASH_SOURCE[0]}")/deps.txt}"
    local wanted=() missing=() package
    while read -r package; do
        [ -n "$package" ] && wanted+=("$package")
    done < <(sed 's/#.*//' "$list")
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "note: cannot check for packages here (no dpkg-query); the build needs: ${wanted[*]}" >&2
        return 0
    fi
    for package in "${wanted[@]}"; do
        # One status a line (a package installed for two architectures has two).
        [[ "$(dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null)" == "install ok installed"* ]] ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    install_packages "${missing[@]}"
}

# Installs the package of each command that is not on PATH, each given as
# COMMAND:PACKAGE (node:nodejs). A command is looked for, not its package:
# node and npm may come from elsewhere than Debian's packages.
ensure_commands() {
    local missing=() pair
    for pair in "$@"; do
        command -v "${pair%%:*}" >/dev/null 2>&1 || missing+=("${pair#*:}")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "missing: ${missing[*]}; install them, then run this again" >&2
        exit 1
    fi
    install_packages "${missing[@]}"
}

install_packages() {
    local as=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "missing packages: $*" >&2
            echo "install them as root (apt-get install $*), then run this again" >&2
            exit 1
        fi
        as=(sudo)
    fi
    echo "installing the missing packages: $*" >&2
    "${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update &&
        "${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" || {
        echo "could not install: $*" >&2
        exit 1
    }
}
