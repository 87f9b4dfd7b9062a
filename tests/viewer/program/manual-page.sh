#!/bin/sh
# manual-page.sh PAGE.gz: the manual page as it is installed, formatted by groff with all its warnings
# on, gives none (a character it cannot print, a macro it does not know, a font it cannot find). Skips
# (77) without groff.
command -v groff >/dev/null || { echo "skipped: no groff"; exit 77; }
warnings=$(gzip -dc "$1" | groff -man -ww -z 2>&1) || { echo "groff cannot format $1: $warnings"; exit 1; }
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
