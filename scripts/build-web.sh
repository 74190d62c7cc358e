#!/usr/bin/env bash
# Builds the page: the conversion compiled to WebAssembly with Debian's
# emscripten, inlined with the page's script and style into one
# self-contained build-web/brindex.html.
#   scripts/build-web.sh [--test]
# With --test, also the protocol's tests as WebAssembly and the native
# reference of the module's exports (tests/web/run-stage.sh runs them).
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
[[ ${1:-} == --test ]] && tests=ON
if [[ $tests == ON ]]; then scripts/install-deps.sh --test >&2; else scripts/install-deps.sh emscripten >&2; fi
out=build-web
# emcc's optimiser loads Debian's acorn, which a node from elsewhere does not see.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The system libraries are prebuilt in Debian's frozen cache: nothing is built there.
emcmake cmake -S web -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DBRINDEX_BUILD_TESTS=$tests >/dev/null
cmake --build "$out/wasm" -j "${BRINDEX_JOBS:-$(nproc)}"
if [[ $tests == ON ]]; then
  cmake -S web -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDEX_BUILD_TESTS=ON >/dev/null
  cmake --build "$out/native" -j "${BRINDEX_JOBS:-$(nproc)}"
fi
python3 web/assemble.py "$out/wasm/brindex-protocol.js" "$out/wasm/brindex-protocol.wasm" "$out/wasm/design.json" \
  "$out/brindex.html"
echo "$out/brindex.html: $(stat -c %s "$out/brindex.html") bytes (wasm $(stat -c %s "$out/wasm/brindex-protocol.wasm") bytes before inlining)"
