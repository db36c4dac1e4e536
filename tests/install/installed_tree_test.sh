#!/usr/bin/env bash
# Installs the build tree as the Debian package does (DESTDIR, prefix /usr)
# and checks it from the outside: every file in its place and nothing
# else, the commands running, the running tonvik's own directory holding
# the programs it starts, the icon sizes, the copyright file, one version
# in the commands, manual pages and metainfo, and the desktop file, metainfo
# and manual pages under their own validators.
#   installed_tree_test.sh BUILD_DIR APP_ID VERSION
set -uo pipefail

build=$1 app_id=$2 version=$3
work=$(mktemp -d)
tonvik_pid=
cleanup() {
  [[ -n $tonvik_pid ]] && kill "$tonvik_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() {
  echo "FAIL: $*"
  failed=$((failed + 1))
}
check() {  # check WHAT COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then pass; else fail "$what"; fi
}
have() {
  command -v "$1" >/dev/null && return 0
  echo "SKIP: $1 is not installed (scripts/install-deps brings it): $2"
  return 1
}

stage=$work/stage
if ! DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
usr=$stage/usr
programs=lib/tonvik

# Every installed file and what it must be: a relative link into the
# program directory, a program, or a plain file.
expected=$(cat <<EOF
bin/l3enc link ../$programs/l3enc
bin/leech link ../$programs/leech
bin/tonvik link ../$programs/tonvik
$programs/l3enc program
$programs/leech program
$programs/leech.inf file
$programs/tonvik program
share/applications/$app_id.desktop file
share/doc/tonvik/copyright file
share/icons/hicolor/128x128/apps/$app_id.png file
share/icons/hicolor/16x16/apps/$app_id.png file
share/icons/hicolor/24x24/apps/$app_id.png file
share/icons/hicolor/256x256/apps/$app_id.png file
share/icons/hicolor/32x32/apps/$app_id.png file
share/icons/hicolor/48x48/apps/$app_id.png file
share/icons/hicolor/64x64/apps/$app_id.png file
share/icons/hicolor/scalable/apps/$app_id.svg file
share/man/man1/l3enc.1.gz file
share/man/man1/leech.1.gz file
share/man/man1/tonvik.1.gz file
share/metainfo/$app_id.metainfo.xml file
EOF
)

installed=$(cd "$stage" && find . ! -type d | sed 's|^\./||' | sort)
wanted=$(sed 's|^|usr/|; s| .*||' <<<"$expected" | sort)
if [[ $installed == "$wanted" ]]; then
  pass
else
  fail "the installed files differ from the expected ones (< installed, > expected):"
  diff <(echo "$installed") <(echo "$wanted") | grep '^[<>]'
fi

while read -r path kind target; do
  file=$usr/$path
  case $kind in
    link) check "$path is a link to $target" test "$(readlink "$file" 2>/dev/null)" == "$target" ;;
    program) check "$path is a program" test -f "$file" -a -x "$file" -a ! -L "$file" ;;
    file) check "$path is a plain file" test -f "$file" -a ! -L "$file" ;;
  esac
done <<<"$expected"

# The commands answer from the staged tree alone, through their links.
while read -r command answer; do
  first=$(env -i PATH=/usr/bin:/bin "$usr/bin/$command" --version 2>&1 | head -n 1)
  check "$command --version said '$first', not '$answer ...'" test "$(cut -d' ' -f1-2 <<<"$first")" == "$answer"
done <<EOF
tonvik tonvik $version
l3enc l3enc $version
leech leech $version
EOF

# tonvik finds its programs in the directory of /proc/self/exe: start the
# installed one through its link and read that very link while it runs
# (no tonvik.ini, so it waits in the first-run dialog).
mkdir -p "$work/start" "$work/home"
(cd "$work/start" && exec env -i PATH=/usr/bin:/bin HOME="$work/home" QT_QPA_PLATFORM=offscreen "$usr/bin/tonvik") \
  >"$work/tonvik.log" 2>&1 &
tonvik_pid=$!
exe=
for _ in $(seq 600); do
  exe=$(readlink "/proc/$tonvik_pid/exe" 2>/dev/null) || exe=
  [[ $exe == */tonvik ]] && break
  kill -0 "$tonvik_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ $exe == */tonvik ]]; then
  dir=${exe%/tonvik}
  check "the running tonvik's directory is $dir, not the program directory" \
    test "$dir" == "$(cd "$usr/$programs" && pwd -P)"
  for program in l3enc leech; do
    check "tonvik's directory $dir has no program $program" test -x "$dir/$program"
  done
  check "tonvik's directory $dir has no leech.inf" test -r "$dir/leech.inf"
else
  fail "the installed tonvik did not run:"
  cat "$work/tonvik.log"
fi
kill "$tonvik_pid" 2>/dev/null
wait "$tonvik_pid" 2>/dev/null
tonvik_pid=

# Each PNG is as large as the directory it is in says.
for png in "$usr"/share/icons/hicolor/*x*/apps/"$app_id".png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  drawn=$(((w0 << 24 | w1 << 16 | w2 << 8 | w3)))x$(((h0 << 24 | h1 << 16 | h2 << 8 | h3)))
  check "the $size icon is $drawn" test "$drawn" == "$size"
done

desktop_file=$usr/share/applications/$app_id.desktop
if have desktop-file-validate "the desktop file"; then
  check "desktop-file-validate $desktop_file" desktop-file-validate "$desktop_file"
fi
# What the menu runs must be an installed command taking those options.
exec_line=$(sed -n 's/^Exec=//p' "$desktop_file" | sed 's/ %[fFuUick]//g')
read -r -a exec_words <<<"$exec_line"
check "the menu's command '$exec_line' does not run" \
  env -i PATH=/usr/bin:/bin "$usr/bin/${exec_words[0]}" "${exec_words[@]:1}" --version >/dev/null
icon=$(sed -n 's/^Icon=//p' "$desktop_file")
check "the menu's icon $icon is not installed" test -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg"

if have appstreamcli "the metainfo"; then
  check "appstreamcli validate" appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml"
  # The tree as a software centre reads it: the metainfo's launchable and
  # icon must be found among the installed files.
  check "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$stage"
fi

# The copyright file in Debian's machine-readable format, the whole tree
# under the GPL, version 3 or later, whose text Debian keeps in
# common-licenses.
copyright=$usr/share/doc/tonvik/copyright
check "the copyright file is not in Debian's machine-readable format" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright"
check "the copyright file does not put every file under GPL-3+" \
  grep -qzP '\nFiles: \*\nCopyright: [^\n]+\nLicense: GPL-3\+\n' "$copyright"
check "the copyright file does not point at /usr/share/common-licenses/GPL-3" \
  grep -q '/usr/share/common-licenses/GPL-3\.' "$copyright"
check "the metainfo does not name the GPL-3.0-or-later" \
  grep -q '<project_license>GPL-3.0-or-later</project_license>' "$usr/share/metainfo/$app_id.metainfo.xml"

# The manual pages and the metainfo's release name the version the
# commands answer.
for page in tonvik l3enc leech; do
  th=$(gzip -dc "$usr/share/man/man1/$page.1.gz" | grep -m1 '^\.TH ')
  check "$page.1 says '$th', not version $version" grep -q " \"Tonvik $version\" " <<<"$th"
done
release=$(grep -o -m1 '<release version="[^"]*"' "$usr/share/metainfo/$app_id.metainfo.xml")
check "the metainfo's newest release is '$release', not $version" test "$release" == "<release version=\"$version\""

if have man "the manual pages"; then
  for page in tonvik l3enc leech; do
    file=$usr/share/man/man1/$page.1.gz
    warnings=$(man --warnings -l "$file" 2>&1 >/dev/null)
    check "man warns about $page.1: $warnings" test -z "$warnings"
    name=$(lexgrog "$file" 2>&1)
    check "whatis cannot read the NAME of $page.1: $name" grep -q "\"$page - " <<<"$name"
  done
fi

echo "installed tree: $passed passed, $failed failed"
((failed == 0))
