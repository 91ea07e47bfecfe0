#!/usr/bin/env python3
"""The two translation checks catch a planted text: an untranslated literal in a
user-facing call, and a new source text that the shipped catalogues lack.

Usage: test_checks.py LUPDATE ROOT SOURCES_LIST CATALOGUE.ts...
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

PLANTED_LITERALS = r'''
void Planted::show(QLabel *label)
{
    label->setText(QStringLiteral("A planted text"));
    label->setToolTip(tr("A wrapped text"));
    label->setText(tr("%1 of %2").arg(QStringLiteral("an inner text")));
    emit notice(QStringLiteral("name=%1 outcome=%2"));
    // label->setText(QStringLiteral("a text in a comment"));
    label->setText(QStringLiteral("%1 (%2)"));
    auto *button = new QPushButton(QStringLiteral("A planted caption"), this);
    qInfo() << "A planted line";
}
'''


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def check(condition, what, output):
    if not condition:
        print('FAIL: ' + what)
        print(output)
        sys.exit(1)


def main(argv):
    lupdate, root, sources, catalogues = argv[1], os.path.abspath(argv[2]), argv[3], argv[4:]
    with tempfile.TemporaryDirectory() as scratch:
        planted = os.path.join(scratch, 'Planted.cpp')
        with open(planted, 'w', encoding='utf-8') as f:
            f.write(PLANTED_LITERALS)
        status, out = run(sys.executable, os.path.join(HERE, 'check_literals.py'), root, planted)
        check(status == 1, 'check_literals.py passes a planted literal', out)
        for line, text in ((4, 'A planted text'), (6, 'an inner text'), (10, 'A planted caption'),
                           (11, 'A planted line')):
            check(f'Planted.cpp:{line}: not translatable: "{text}"' in out, f'"{text}" is not reported', out)
        for text in ('A wrapped text', 'name=', 'in a comment', '%1 (%2)'):
            check(text not in out, f'"{text}" is reported', out)
        check(out.count('not translatable') == 4, 'more than the planted texts are reported', out)

        # A tree of its own: the real sources and catalogues, and one planted
        # text in a file that is converted and one in a file that is not.
        tree = os.path.join(scratch, 'tree')
        os.makedirs(os.path.join(tree, 'translations'))
        os.makedirs(os.path.join(tree, 'planted'))
        with open(os.path.join(tree, 'translations', 'converted.txt'), 'w') as f:
            f.write('planted/Converted.cpp\n')
        for name, text in (('Converted.cpp', 'A planted text'), ('Later.cpp', 'A text for later')):
            with open(os.path.join(tree, 'planted', name), 'w') as f:
                f.write(f'QString planted() {{ return QCoreApplication::translate("Planted", "{text}"); }}\n')
        listed = os.path.join(scratch, 'sources.lst')
        with open(sources) as real, open(listed, 'w') as f:
            f.write(real.read() + os.path.join(tree, 'planted', 'Converted.cpp') + '\n'
                    + os.path.join(tree, 'planted', 'Later.cpp') + '\n')
        copies = []
        for catalogue in catalogues:
            copies.append(os.path.join(tree, 'translations', os.path.basename(catalogue)))
            shutil.copyfile(catalogue, copies[-1])
        check_catalogues = os.path.join(HERE, 'check_catalogues.py')
        status, out = run(sys.executable, check_catalogues, lupdate, tree, listed, *copies)
        check(status == 1, 'check_catalogues.py passes a planted text', out)
        for catalogue in copies:
            wanted = f'planted/Converted.cpp:1: {os.path.basename(catalogue)} lacks a translation of Planted "A planted text"'
            check(wanted in out, 'not reported: ' + wanted, out)
        check('A text for later' not in out, 'a text of a file not yet converted fails the check', out)
        check(all(open(c).read() == open(os.path.join(tree, 'translations', os.path.basename(c))).read()
                  for c in catalogues), 'the check changed a catalogue', out)
    print('all passed')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
