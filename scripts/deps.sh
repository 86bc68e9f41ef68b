#!/usr/bin/env bash
# Installs the Debian packages the build needs, and any named as arguments,
# only those missing.
set -euo pipefail
# dpkg-dev: CPack asks its dpkg-shlibdeps for the package's Depends line.
packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libenet-dev
          libgtest-dev libgmock-dev libbenchmark-dev dpkg-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another package manager (a desktop's automatic updates) may hold the
# package lock for a while: wait for it, up to ten minutes, rather than
# fail at once. apt-get waits for the dpkg lock itself; a lock it gives up
# on (the package lists' one) is tried again here.
lock_wait=600
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
apt_get() {
  local deadline=$((SECONDS + lock_wait)) said=""
  until $sudo apt-get -o "DPkg::Lock::Timeout=$lock_wait" "$@" 2>"$errors"; do
    if ! grep -qi "lock" "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
      cat "$errors" >&2
      return 1
    fi
    if [ -z "$said" ]; then
      echo "Another package manager holds the package lock; waiting for it (up to $((lock_wait / 60)) minutes)..."
      said=1
    fi
    sleep 5
  done
  cat "$errors" >&2
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
