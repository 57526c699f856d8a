#!/usr/bin/env bash
# Makes the Debian package, unpacks it into an empty folder and runs vexmora-cli and the Python
# module from there, so the installed layout is proved, not the build tree's: both must find the
# installed engine component for method 1.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(bash scripts/package.sh | tail -n 1)
echo "== $deb"
dpkg-deb --field "$deb" Depends

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
for f in usr/bin/vexmora-cli usr/bin/DisasmEngineDLL.so usr/bin/vexmora-engine-host \
    usr/share/man/man1/vexmora-cli.1.gz \
    usr/share/applications/vexmora.desktop; do
    [ -e "$root/$f" ] || { echo "package lacks /$f"; exit 1; }
done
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
env -u LD_LIBRARY_PATH PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c '
import vexmora
code = vexmora.asm("xor eax,eax\npush eax\nint 80")
assert code == bytes.fromhex("33c050cd80"), code
listing = vexmora.disasm(code, method=1, address=0x8048000)
assert listing.split("\n")[2].split() == ["08048003", "cd80", "INT", "0X80"], listing
'

# Without the component beside it, method 1 must fail: the one found above came from there.
mv "$root/usr/bin/DisasmEngineDLL.so" "$root/away.so"
if echo 31c0 | env -u LD_LIBRARY_PATH "$root/usr/bin/vexmora-cli" disasm -m 1 >/dev/null 2>&1; then
    echo "vexmora-cli found an engine component other than the installed one"
    exit 1
fi
echo "the installed vexmora-cli and Python module run and find the installed engine component"
