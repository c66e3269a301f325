#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what the host build and its tests need, from Debian's packages. Does nothing when all
# of it is already there. Extra package names may be passed (for the cross and fuzz builds).
set -euo pipefail

# locales: localedef, for the log stand-in's C-locale test; libxml2-utils: xmllint, which
# checks zkir's SVG in the tests; libtoml11-dev and libtsl-ordered-map-dev: zkir's keymap reader
# (header-only, MIT); ir-keytable: the kernel's keymaps, which the tests send key by key;
# v4l-utils: ir-ctl, which zkir's capture reader is held to; lirc and lirc-compat-remotes:
# irsimsend and the remote files that zkir's lircd.conf reader is held to (all run in the tests,
# never linked).
packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev locales libxml2-utils libtoml11-dev libtsl-ordered-map-dev ir-keytable
          v4l-utils lirc lirc-compat-remotes "$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
