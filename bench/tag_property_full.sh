#!/bin/bash
# The tag facade's save property over the full generated corpus: COUNT files of every kind (50 unless
# given, about 500 files), under the default options and then under each other option set.
#   bench/tag_property_full.sh [BUILD_DIR] [COUNT] [SEED]
# Each run's corpus, views and records stay in $TMPDIR/tag_property/<options> for a look afterwards.
set -u
build=${1:-build}
count=${2:-50}
seed=${3:-1}
tests="$build/tests/orbelanto_media_tests"
keep=${TMPDIR:-/tmp}/tag_property
status=0
for options in default 0011-0011-0011-1101 0011-0011-0011-0111 0011-0011-0011-0110 1111-1111-1111-1111; do
  echo "== options $options, $count files of each kind, seed $seed"
  env=(QT_QPA_PLATFORM=offscreen ORBELANTO_TAG_PROPERTY_COUNT="$count" ORBELANTO_TAG_PROPERTY_SEED="$seed"
       ORBELANTO_TAG_PROPERTY_KEEP="$keep/$options")
  [ "$options" != default ] && env+=(ORBELANTO_TAG_PROPERTY_OPTIONS="$options")
  env "${env[@]}" "$tests" --gtest_filter='Default/TagFacadeProperty.*' || status=1
done
exit $status
