#!/usr/bin/env python3
"""Checks what android/'s release build relies on and no tool here can build: the manifest
(well-formed XML, the one activity the library calls, portrait, launcher, GLES 2), the Gradle
files (brackets that close, outside strings and comments) and what app/build.gradle points at in
the repository (files that exist, CMake options the project defines).

With --aapt2 AAPT2 FRAMEWORK_APK, it links the manifest with aapt2 against the platform's
resources instead, as the build does: every attribute must be one the platform knows, with a
value it takes (a misspelt attribute or configChanges flag fails).

Usage: check_project.py REPOSITORY [--aapt2 AAPT2 FRAMEWORK_APK]. Prints one line per problem;
exits 1 if there is any."""

import glob
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ANDROID_NS = '{http://schemas.android.com/apk/res/android}'
ACTIVITY = 'org.glimmerparlor.app.AppActivity'


def attr(element, name):
    return element.get(ANDROID_NS + name, '')


def check_manifest(android, problems):
    path = os.path.join(android, 'app/src/main/AndroidManifest.xml')
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as e:
        problems.append(f'{path}: {e}')
        return
    features = [f for f in root.iter('uses-feature') if attr(f, 'glEsVersion')]
    if [(attr(f, 'glEsVersion'), attr(f, 'required')) for f in features] != [('0x00020000', 'true')]:
        problems.append('manifest: needs exactly one uses-feature glEsVersion="0x00020000" required="true"')
    activities = list(root.iter('activity'))
    if [attr(a, 'name') for a in activities] != [ACTIVITY]:
        problems.append(f'manifest: the one activity must be {ACTIVITY}, the class the library calls')
        return
    activity = activities[0]
    source = os.path.join(android, 'app/src/main/java', *ACTIVITY.split('.')) + '.java'
    if not os.path.isfile(source):
        problems.append(f'manifest: its activity has no source at {source}')
    if attr(activity, 'screenOrientation') != 'portrait':
        problems.append('manifest: the activity must be portrait')
    changes = set(attr(activity, 'configChanges').split('|'))
    for needed in ('keyboard', 'keyboardHidden', 'orientation', 'screenSize'):
        if needed not in changes:
            problems.append(f'manifest: configChanges lacks {needed} (the activity would be made anew)')
    if 'Fullscreen' not in attr(activity, 'theme'):
        problems.append('manifest: the activity must have a full-screen theme')
    launcher = any(
        {attr(a, 'name') for a in f.iter('action')} >= {'android.intent.action.MAIN'} and
        {attr(c, 'name') for c in f.iter('category')} >= {'android.intent.category.LAUNCHER'}
        for f in activity.iter('intent-filter'))
    if not launcher:
        problems.append('manifest: the activity needs the MAIN / LAUNCHER intent filter')


def code_of(groovy):
    """The Groovy text with comments and strings blanked; None when a string does not close."""
    code, i = [], 0
    while i < len(groovy):
        two = groovy[i:i + 2]
        if two == '//':
            i = groovy.find('\n', i) if '\n' in groovy[i:] else len(groovy)
        elif two == '/*':
            end = groovy.find('*/', i + 2)
            i = len(groovy) if end < 0 else end + 2
        elif groovy[i] in '\'"':
            quote, j = groovy[i], i + 1
            while j < len(groovy) and groovy[j] != quote and groovy[j] != '\n':
                j += 2 if groovy[j] == '\\' else 1
            if j >= len(groovy) or groovy[j] != quote:
                return None
            code.append('""')
            i = j + 1
        else:
            code.append(groovy[i])
            i += 1
    return ''.join(code)


def check_brackets(path, text, problems):
    code = code_of(text)
    if code is None:
        problems.append(f'{path}: a string does not close on its line')
        return
    stack, pairs = [], {')': '(', ']': '[', '}': '{'}
    for line_number, line in enumerate(code.split('\n'), 1):
        for c in line:
            if c in '([{':
                stack.append((c, line_number))
            elif c in pairs:
                if not stack or stack.pop()[0] != pairs[c]:
                    problems.append(f'{path}:{line_number}: "{c}" closes nothing open')
                    return
    for c, line_number in stack:
        problems.append(f'{path}:{line_number}: "{c}" is never closed')


def check_gradle(repository, android, problems):
    texts = {}
    for name in ('settings.gradle', 'build.gradle', 'app/build.gradle'):
        path = os.path.join(android, name)
        try:
            with open(path, encoding='utf-8') as f:
                texts[name] = f.read()
        except OSError as e:
            problems.append(f'{path}: {e}')
            continue
        check_brackets(path, texts[name], problems)
    if "include ':app'" not in texts.get('settings.gradle', ''):
        problems.append("settings.gradle: must include ':app'")
    app = texts.get('app/build.gradle', '')
    # Every repository file the app module names must be there (build/ is made by a build).
    for named in re.findall(r"new File\(repository, '([^']+)'\)", app):
        if not named.startswith('build/') and not os.path.exists(os.path.join(repository, named)):
            problems.append(f'app/build.gradle: names {named}, which the repository does not have')
    # Every CMake option it passes must be one the project defines.
    cmake_text = ''.join(open(p, encoding='utf-8').read() for p in
                         [os.path.join(repository, 'CMakeLists.txt')] +
                         glob.glob(os.path.join(repository, 'cmake', '*.cmake')))
    for option in re.findall(r'-D(\w+)=', app):
        if option not in cmake_text:
            problems.append(f'app/build.gradle: passes -D{option}, which no CMake file of the project reads')
    for needed, why in ((r'\bminSdk 21\b', 'minSdk 21'),
                        (r"abiFilters[^\n]*'arm64-v8a'[^\n]*'armeabi-v7a'", 'the arm64-v8a and armeabi-v7a ABIs'),
                        (r"applicationId '[\w.]+'", 'an application id'),
                        (r'\brelease\s*\{', 'a release build type')):
        if not re.search(needed, app):
            problems.append(f'app/build.gradle: lacks {why}')


def link_manifest(android, aapt2, framework, problems):
    """Links the manifest as the build does, with the package the plugin puts in from the
    module's namespace."""
    with open(os.path.join(android, 'app/build.gradle'), encoding='utf-8') as f:
        namespace = re.search(r"namespace '([\w.]+)'", f.read())
    if not namespace:
        problems.append('app/build.gradle: lacks a namespace')
        return
    source = os.path.join(android, 'app/src/main/AndroidManifest.xml')
    with open(source, encoding='utf-8') as f:
        manifest = f.read().replace('<manifest ', f'<manifest package="{namespace.group(1)}" ', 1)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'AndroidManifest.xml')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(manifest)
        run = subprocess.run([aapt2, 'link', '--manifest', path, '-I', framework, '--min-sdk-version', '21',
                              '-o', os.path.join(folder, 'app.apk')], capture_output=True, text=True)
    if run.returncode != 0:
        problems.extend(line.replace(path, source) for line in (run.stdout + run.stderr).splitlines()
                        if line.strip())


def main():
    if len(sys.argv) not in (2, 5) or (len(sys.argv) == 5 and sys.argv[2] != '--aapt2'):
        sys.exit(__doc__)
    repository = sys.argv[1]
    android = os.path.join(repository, 'android')
    problems = []
    if len(sys.argv) == 5:
        link_manifest(android, sys.argv[3], sys.argv[4], problems)
    else:
        check_manifest(android, problems)
        check_gradle(repository, android, problems)
    for problem in problems:
        print(problem)
    print(f'android project check: {len(problems)} problem(s)')
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
