#!/usr/bin/env bash
# Makes the Debian package and the Python wheel, then proves them as installed, not the build
# tree: lintian on the package (any error fails); the package unpacked into an empty folder,
# whose vexmora-cli and Python module must find the installed engine component and helper in
# /usr/lib/vexmora; the wheel installed into a fresh virtual environment, where the Python
# tests run. Debian's /usr/bin/python3 throughout: the module is built for it, whatever
# `python3` on PATH is.
set -euo pipefail
cd "$(dirname "$0")/.."
made=$(bash scripts/package.sh)
deb=$(grep '\.deb$' <<<"$made")
wheel=$(grep '\.whl$' <<<"$made")
echo "== $deb"
dpkg-deb --field "$deb" Depends

echo "== lintian"
lintian --allow-root --fail-on error --display-info "$deb"

source=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg -x "$deb" "$root"
for f in usr/bin/vexmora-cli usr/lib/vexmora/DisasmEngineDLL.so \
    usr/lib/vexmora/vexmora-engine-host usr/share/man/man1/vexmora-cli.1.gz \
    usr/share/applications/vexmora.desktop usr/share/doc/vexmora/copyright \
    usr/share/doc/vexmora/changelog.Debian.gz; do
    [ -e "$root/$f" ] || { echo "package lacks /$f"; exit 1; }
done
others=$(find "$root/usr/bin" -mindepth 1 ! -name vexmora ! -name vexmora-cli)
[ -z "$others" ] || { printf '/usr/bin holds more than the programs:\n%s\n' "$others"; exit 1; }
# Both programs name their version without a display, and the page is the one written from
# vexmora-cli's help texts.
for program in vexmora vexmora-cli; do
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version)
    [[ "$got" == "$program "[0-9]* ]] || { echo "$program --version gave: $got"; exit 1; }
done
zgrep -q 'from\\-listing' "$root/usr/share/man/man1/vexmora-cli.1.gz" ||
    { echo "the packaged vexmora-cli.1 does not describe --from-listing"; exit 1; }
dpkg-deb --field "$deb" Depends | grep -q 'libcapstone' ||
    { echo "Depends misses the libraries found by dpkg-shlibdeps"; exit 1; }

# From an empty working folder and without the build tree on any search path.
cd "$root"
got=$(echo '31c0 50 682f2f7368 cd80' |
    env -u LD_LIBRARY_PATH "$root/usr/bin/vexmora-cli" disasm -m 1 -a 8048000 | tr -s ' \t' ' ')
want=$'08048000 31c0 XOR EAX, EAX \n08048002 50 PUSH EAX \n08048003 682f2f7368 PUSH 0X68732F2F \n08048008 cd80 INT 0X80 '
if [ "$got" != "$want" ]; then
    printf 'installed vexmora-cli disasm -m 1 gave:\n%s\n' "$got"
    exit 1
fi
# The Python module from the Debian Python path, finding the same component from there.
modules=$(echo "$root"/usr/lib/python3/dist-packages/vexmora.cpython-*.so)
[ -e "$modules" ] || { echo "package lacks the Python module"; exit 1; }
method1='
import vexmora
code = vexmora.asm("xor eax,eax\npush eax\nint 80")
assert code == bytes.fromhex("33c050cd80"), code
listing = vexmora.disasm(code, method=1, address=0x8048000)
assert listing.split("\n")[2].split() == ["08048003", "cd80", "INT", "0X80"], listing
'
env -u LD_LIBRARY_PATH PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c "$method1"

# Without the component in the private folder, method 1 must fail: the one found above came from
# there.
mv "$root/usr/lib/vexmora/DisasmEngineDLL.so" "$scratch/away.so"
if echo 31c0 | env -u LD_LIBRARY_PATH "$root/usr/bin/vexmora-cli" disasm -m 1 >/dev/null 2>&1; then
    echo "vexmora-cli found an engine component other than the installed one"
    exit 1
fi
echo "the installed vexmora-cli and Python module run and find the installed engine component"

echo "== $wheel in a fresh virtual environment"
venv=$scratch/venv
/usr/bin/python3 -m venv "$venv"
"$venv/bin/python" -m pip install --no-index --quiet "$source/$wheel"
# From the tests' folder, which holds no module: the one imported is the venv's, and it finds the
# component and helper inside its own package folder.
cd "$source/tests/python"
env -u PYTHONPATH -u LD_LIBRARY_PATH VENV="$venv" "$venv/bin/python" -c "$method1
import os
assert vexmora.__file__.startswith(os.environ['VENV'] + '/'), vexmora.__file__
"
env -u PYTHONPATH -u LD_LIBRARY_PATH PYTHONDONTWRITEBYTECODE=1 "$venv/bin/python" \
    -m unittest test_vexmora
echo "the wheel installs into a fresh virtual environment and passes the Python tests there"
