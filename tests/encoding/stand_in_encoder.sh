#!/bin/sh
# An encoder that speaks l3enc's interface and misbehaves on demand, for the
# pipeline fault tests: the input's file name says what it does; any other
# name is encoded by the real l3enc ($REAL_L3ENC), which it becomes.
#   crash-at-output*  writes the start of an MP3 at OUTPUT itself, then SIGSEGV
#   crash-in-part*    the same into OUTPUT.part
#   hang*             sleeps until stopped
#   banner-only*      says the banner, writes nothing
#   banner-empty*     says the banner over an empty OUTPUT
#   fsize*            l3enc under a file-size limit far below its MP3
#   hold*             waits for a file "release" beside the input, then l3enc
ulimit -c 0
case "$(basename "$1")" in
  crash-at-output*) printf 'ID3\003\000\000\000\000\000\000\377\373' > "$2"; kill -SEGV $$ ;;
  crash-in-part*) printf 'ID3\003\000\000\000\000\000\000\377\373' > "$2.part"; kill -SEGV $$ ;;
  hang*) exec sleep 600 ;;
  banner-only*) printf 'Thank you for using layer3, bye!\n\n' >&2; exit 0 ;;
  banner-empty*) : > "$2"; printf 'Thank you for using layer3, bye!\n\n' >&2; exit 0 ;;
  fsize*) ulimit -f 16; exec "$REAL_L3ENC" "$@" ;;
  hold*) while [ ! -e "$(dirname "$1")/release" ]; do sleep 0.05; done; exec "$REAL_L3ENC" "$@" ;;
esac
exec "$REAL_L3ENC" "$@"
