#!/usr/bin/env python3
"""Finds source texts that a shipped catalogue lacks or leaves unfinished.

Runs lupdate over the programs' sources into copies of the shipped catalogues
(the catalogues themselves stay as they are) and reports every text of a file
that translations/converted.txt lists which a catalogue, for the languages that
line names (all of them when it names none), does not translate. Texts of
files not yet converted are only counted. Exits 1 on any finding.

Usage: check_catalogues.py LUPDATE ROOT SOURCES_LIST CATALOGUE.ts...
"""
import fnmatch
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def read_converted(root):
    entries = []
    with open(os.path.join(root, 'translations', 'converted.txt'), encoding='utf-8') as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            if words:
                entries.append((words[0], set(words[1:])))
    return entries


def required(entries, path, language):
    """Whether the text of path must be translated in language."""
    return any(fnmatch.fnmatch(path, pattern) and (not languages or language in languages)
               for pattern, languages in entries)


def unfinished(message):
    translation = message.find('translation')
    if translation is None:
        return True
    kind = translation.get('type')
    if kind in ('vanished', 'obsolete'):
        return False
    if kind == 'unfinished':
        return True
    forms = translation.findall('numerusform')
    texts = [f.text for f in forms] if forms else [translation.text]
    return any(not t for t in texts)


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    lupdate, root, sources, catalogues = argv[1], os.path.abspath(argv[2]), argv[3], argv[4:]
    entries = read_converted(root)
    failures = 0
    waiting = 0
    with tempfile.TemporaryDirectory() as scratch:
        copies = []
        for catalogue in catalogues:
            copy = os.path.join(scratch, os.path.basename(catalogue))
            shutil.copyfile(catalogue, copy)
            copies.append(copy)
        run = subprocess.run([lupdate, '-silent', '-locations', 'absolute', '-I', root, '@' + sources, '-ts']
                             + copies, capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print('lupdate failed')
            return 1
        for copy in copies:
            tree = ET.parse(copy)
            language = tree.getroot().get('language', '').split('_')[0]
            name = os.path.basename(copy)
            for context in tree.getroot().iter('context'):
                for message in context.iter('message'):
                    if not unfinished(message):
                        continue
                    source = message.find('source').text or ''
                    places = [(os.path.relpath(os.path.normpath(os.path.join(scratch, l.get('filename'))), root),
                               l.get('line')) for l in message.findall('location')]
                    due = [p for p in places if required(entries, p[0], language)]
                    if not due:
                        waiting += 1
                        continue
                    failures += 1
                    file, line = due[0]
                    print(f'{file}:{line}: {name} lacks a translation of {context.find("name").text} '
                          f'"{source[:70]}"'.replace('\n', '\\n'))
    if waiting:
        print(f'{waiting} text(s) wait for their translations: their files or languages are not yet in '
              'translations/converted.txt')
    if failures:
        print(f'{failures} text(s) untranslated: cmake --build BUILD --target update_translations, then '
              'translate them in Qt Linguist (linguist translations/tandem_LANG.ts)')
        return 1
    print('Every text of the converted files is translated in ' + ', '.join(os.path.basename(c) for c in catalogues))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
