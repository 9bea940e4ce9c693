#!/usr/bin/env bash
# The screenshot command renders every window for each model and language without a display.
set -u
program="$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
env -u QT_QPA_PLATFORM "$program" --screenshots "$folder/shots" || { echo "the command failed"; exit 1; }
status=0
for model in 1 2 3; do
    for language in zh-CN en-US; do
        file="$folder/shots/main-window-model$model-$language.png"
        if [[ ! -s "$file" ]]; then echo "missing $file"; status=1; fi
    done
done
for window in progress virtual-keyboard-single virtual-keyboard-combination backlight multi-key firmware; do
    for language in zh-CN en-US; do
        file="$folder/shots/$window-$language.png"
        if [[ ! -s "$file" ]]; then echo "missing $file"; status=1; fi
    done
done
# Every page of the key editor; the function page once per model.
for page in single macro emulation multimedia mouse function power function-model2 function-model3; do
    for language in zh-CN en-US; do
        file="$folder/shots/key-map-$page-$language.png"
        if [[ ! -s "$file" ]]; then echo "missing $file"; status=1; fi
    done
done
for state in normal hover-arrow pressed-arrow dragging-thumb empty; do
    for scale in 1 2; do
        file="$folder/shots/scroll-bar-$state-x$scale.png"
        if [[ ! -s "$file" ]]; then echo "missing $file"; status=1; fi
    done
done
# Each language renders its own captions, so the two pictures of a model differ.
if cmp -s "$folder/shots/main-window-model1-zh-CN.png" "$folder/shots/main-window-model1-en-US.png"; then
    echo "both languages rendered the same picture"; status=1
fi
for window in backlight multi-key firmware; do
    if cmp -s "$folder/shots/$window-zh-CN.png" "$folder/shots/$window-en-US.png"; then
        echo "both languages rendered the same $window picture"; status=1
    fi
done
# The models' function pages grey out different functions.
if cmp -s "$folder/shots/key-map-function-model2-en-US.png" "$folder/shots/key-map-function-model3-en-US.png"; then
    echo "models 2 and 3 rendered the same function page"; status=1
fi
exit $status
