#!/usr/bin/env bash
# The manual pages as the package carries them: each renders without a warning from man and
# groff, lexgrog finds its NAME line, and the compressed page that is installed is the page the
# build wrote (vexmora-cli's, from its help texts), not a copy that could have aged.
# Usage: check-manual-pages.sh MAN_BUILD_DIR WRITTEN_CLI_PAGE
set -euo pipefail
dir=$1
written=$2
status=0
for gz in "$dir"/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$gz" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        printf '%s: man --warnings says:\n%s\n' "$gz" "$warnings"
        status=1
    fi
    lexgrog "$gz" >/dev/null || { echo "$gz: lexgrog finds no NAME line"; status=1; }
done
if ! gzip -dc "$dir/vexmora-cli.1.gz" | cmp -s - "$written"; then
    echo "$dir/vexmora-cli.1.gz is not the page written from the help texts"
    status=1
fi
exit $status
