#!/bin/sh
# Writes an update site's folder: "update.txt" (line 1 the version as the
# program writes its own, then one line per further file), "update.upd" (the
# new executable) and the further files, each with its minisign signature
# "<file>.minisig" whose trusted comment is "orbelanto-update <version> <name>".
#
#   updater/sign_update.sh SECRET_KEY VERSION SITE_FOLDER NEW_EXECUTABLE [NAME FILE]...
#
# VERSION is major.minor.release.build ("1.0.1.0" is written " 1.00.01.0").
# NAME is the file's name relative to the program's data folder
# ("plugins/mp4read.so"; "\\" also parts folders); it must not leave that
# folder. The list keeps NAME as given; the site's path and the signature's
# comment name it with "/". Needs Debian's minisign; a key made with
# "minisign -G -W" signs without a password, any other asks for it.
set -eu

usage() {
  echo "usage: $0 SECRET_KEY VERSION SITE_FOLDER NEW_EXECUTABLE [NAME FILE]..." >&2
  exit 2
}
[ $# -ge 4 ] || usage
key=$1 version=$2 site=$3 executable=$4
shift 4
[ $(( $# % 2 )) -eq 0 ] || usage
command -v minisign >/dev/null || { echo "$0: minisign is not installed" >&2; exit 1; }

case $version in
  *[!0-9.]* | .* | *. | *..*) echo "$0: $version is no version major.minor.release.build" >&2; exit 1 ;;
esac
old_ifs=$IFS IFS=.
# shellcheck disable=SC2086
set -- $version "$@"
IFS=$old_ifs
[ $# -ge 4 ] || { echo "$0: $version is no version major.minor.release.build" >&2; exit 1; }
major=$1 minor=$2 release=$3 build=$4
shift 4
case $minor$release$build in *.*) echo "$0: $version has more than four parts" >&2; exit 1 ;; esac
# As the program writes its own version: minor and release with two digits at least.
line1=$(printf ' %d.%02d.%02d.%d' "$major" "$minor" "$release" "$build")
shown=${line1# }

sign() {  # file name
  rm -f "$1.minisig"
  minisign -S -s "$key" -m "$1" -x "$1.minisig" -t "orbelanto-update $shown $2" -c "orbelanto update $shown" >/dev/null
}

mkdir -p "$site"
list=$(mktemp "$site/.update.txt.XXXXXX")
trap 'rm -f "$list"' EXIT
printf '%s\n' "$line1" > "$list"
cp "$executable" "$site/update.upd"
sign "$site/update.upd" update.upd
while [ $# -ge 2 ]; do
  listed=$1 file=$2
  shift 2
  name=$(printf '%s' "$listed" | tr '\\' /)
  case /$name/ in
    *//* | */./* | */../*) echo "$0: $listed does not stay inside the program's folder" >&2; exit 1 ;;
  esac
  mkdir -p "$site/$(dirname "$name")"
  cp "$file" "$site/$name"
  sign "$site/$name" "$name"
  printf '%s\n' "$listed" >> "$list"
done
chmod 644 "$list"
mv "$list" "$site/update.txt"
trap - EXIT
sign "$site/update.txt" update.txt
