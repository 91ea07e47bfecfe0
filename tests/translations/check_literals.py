#!/usr/bin/env python3
"""Finds user-visible texts that bypass the translation.

Reads the sources that translations/converted.txt lists (or the files given on
the command line) and reports every string literal with words in it that is
handed to a call a user reads (setText, setToolTip, a message box, a notice, a
line printed by the terminal peer, ...) without going through tr(), translate()
or QT_TR_NOOP. Texts a peer or a script reads (protocol texts, key=value
summaries) stand in translations/untranslated.txt, one regular expression a
line. Exits 1 when it finds one, naming file, line and text.

Usage: check_literals.py ROOT [FILE...]
"""
import fnmatch
import os
import re
import sys

# Calls whose text arguments a person reads.
USER_FACING_CALLS = {
    # widgets
    'setText', 'setWindowTitle', 'setToolTip', 'setStatusTip', 'setWhatsThis', 'setPlaceholderText',
    'setAccessibleName', 'setAccessibleDescription', 'setTitle', 'setPlainText', 'appendPlainText',
    'insertPlainText', 'setLabelText', 'setInformativeText', 'setDetailedText', 'setFormat', 'setCaption',
    'setPrefix', 'setSuffix', 'setSpecialValueText', 'setItemText', 'setTabText', 'addTab', 'addItem',
    'addAction', 'addMenu', 'addButton', 'showMessage', 'setApplicationDescription',
    # message boxes and dialogs
    'information', 'warning', 'critical', 'question', 'about', 'getText', 'getOpenFileName',
    'getSaveFileName', 'getExistingDirectory',
    # the front ends' own ways to tell the user
    'notice', 'inform', 'alert', 'ask', 'print', 'printLine', 'fputs', 'printf', 'fprintf',
}
# Widgets and actions whose constructor takes a caption.
CAPTIONED_TYPES = {
    'QLabel', 'QPushButton', 'QToolButton', 'QCheckBox', 'QRadioButton', 'QGroupBox', 'QAction', 'QMenu',
    'QMessageBox', 'QLineEdit',
}
# Signals that carry a sentence to a front end.
SENTENCE_SIGNAL = re.compile(r'notice|alert|status|message|question|error|warning|said|summary|reason|text|line',
                             re.IGNORECASE)
# Streams that end up on a terminal.
STREAMS = re.compile(r'\b(?:qInfo|qWarning|qCritical|qFatal)\s*\(\s*\)|\bstd::(?:cout|cerr)\b')
# Calls that make a text translatable: what stands inside them is fine.
WRAPPERS = re.compile(r'\b(?:tr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP|QT_TR_N_NOOP|QT_TRANSLATE_N_NOOP|trUtf8)\s*\(')
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
CALL = re.compile(r'(?:\bemit\s+)?\b([A-Za-z_]\w*)\s*\(')
CONSTRUCTION = re.compile(r'\b(?:new\s+)?(' + '|'.join(sorted(CAPTIONED_TYPES)) + r')\b(?:\s+\w+)?\s*[({]')


def blank_comments(text):
    """The text with comments turned into spaces, keeping offsets and lines."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def closing(text, start):
    """The offset just past the bracket that closes the one at start."""
    depth = 0
    i = start
    while i < len(text):
        c = text[i]
        if c == '"':
            m = LITERAL.match(text, i)
            i = m.end() if m else i + 1
            continue
        if c in '({[':
            depth += 1
        elif c in ')}]':
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(text)


def wrapped_spans(text, start, end):
    spans = []
    for m in WRAPPERS.finditer(text, start, end):
        spans.append((m.end() - 1, closing(text, m.end() - 1)))
    return spans


def has_words(literal):
    body = literal[1:-1]
    body = re.sub(r'\\.', ' ', body)
    body = re.sub(r'%L?\d+|%n', ' ', body)
    return re.search(r'[^\W\d_]{2,}', body) is not None


def user_facing_ranges(text):
    """(start, end) of each argument list or statement a person reads."""
    for m in CALL.finditer(text):
        name = m.group(1)
        emitted = m.group(0).startswith('emit')
        if name in USER_FACING_CALLS or (emitted and SENTENCE_SIGNAL.search(name)):
            yield m.end() - 1, closing(text, m.end() - 1)
    for m in CONSTRUCTION.finditer(text):
        yield m.end() - 1, closing(text, m.end() - 1)
    for m in STREAMS.finditer(text):
        end = text.find(';', m.end())
        yield m.end(), len(text) if end < 0 else end


def findings(path, allowed):
    with open(path, encoding='utf-8') as f:
        text = blank_comments(f.read())
    seen = set()
    for start, end in user_facing_ranges(text):
        spans = wrapped_spans(text, start, end)
        for m in LITERAL.finditer(text, start, end):
            if m.start() in seen or any(a <= m.start() < b for a, b in spans):
                continue
            # #include lines and the like never reach here: only call arguments do.
            literal = m.group(0)
            if not has_words(literal) or any(a.search(literal[1:-1]) for a in allowed):
                continue
            seen.add(m.start())
            yield text.count('\n', 0, m.start()) + 1, literal


def read_list(path):
    entries = []
    if not os.path.exists(path):
        return entries
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if line:
                entries.append(line.split())
    return entries


def converted_files(root):
    """The sources that converted.txt names, relative to root."""
    patterns = [entry[0] for entry in read_list(os.path.join(root, 'translations', 'converted.txt'))]
    files = []
    for folder, _, names in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative.startswith(('build', '.git', 'tests')):
            continue
        for name in names:
            path = os.path.normpath(os.path.join(relative, name))
            if name.endswith(('.cpp', '.h')) and any(fnmatch.fnmatch(path, p) for p in patterns):
                files.append(path)
    return sorted(files)


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    allowed = [re.compile(entry) for entry in
               (line.rstrip('\n') for line in open(os.path.join(root, 'translations', 'untranslated.txt'),
                                                   encoding='utf-8'))
               if entry and not entry.startswith('#')]
    files = argv[2:] or converted_files(root)
    found = 0
    for path in files:
        full = path if os.path.isabs(path) else os.path.join(root, path)
        for line, literal in sorted(findings(full, allowed)):
            print(f'{path}:{line}: not translatable: {literal}')
            found += 1
    if found:
        print(f'{found} user-visible text(s) bypass tr(): wrap them, or list a text that a peer or a script '
              'reads in translations/untranslated.txt')
        return 1
    print(f'{len(files)} file(s) checked: every user-visible text goes through tr()')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
