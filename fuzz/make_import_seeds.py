#!/usr/bin/env python3
"""Writes the long seeds of fuzz_mwdc_import: the bundled general-knowledge
set in every format the importers read, each behind the byte that chooses
the format (0 YAML, 1 Open Trivia DB JSON, 2 GIFT, 3 Aiken, 4 bsdgames quiz,
5 CSV, 6 TSV). Run it again when data/general.yaml changes."""
import csv
import io
import json
import os
import yaml

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.dirname(here)
out = os.path.join(here, 'corpus', 'fuzz_mwdc_import')
source = open(os.path.join(top, 'data', 'general.yaml'), encoding='utf-8').read()
data = yaml.load(source, Loader=yaml.BaseLoader)  # every value stays text
questions = [(s['name'], q) for s in data['subjects'] for q in s['questions']]


def write(name, selector, text):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(bytes([selector]) + text.encode('utf-8'))


write('yaml_general', 0, source)

results = [{'category': s, 'type': 'multiple', 'difficulty': 'medium',
            'question': q['question'].replace('&', '&amp;').replace('"', '&quot;'),
            'correct_answer': q['answer'], 'incorrect_answers': q.get('wrong', [])}
           for s, q in questions]
write('opentdb_general', 1, json.dumps({'response_code': 0, 'results': results}))


def gift_escape(t):
    for c in '\\~=#{}:':
        t = t.replace(c, '\\' + c)
    return t


gift, subject = [], None
for s, q in questions:
    if s != subject:
        gift.append('$CATEGORY: ' + s + '\n')
        subject = s
    answers = ' '.join(['=' + gift_escape(q['answer'])] + ['~' + gift_escape(w) for w in q.get('wrong', [])])
    gift.append(gift_escape(q['question']) + ' {' + answers + '}\n')
write('gift_general', 2, '\n'.join(gift))

aiken = []
for s, q in questions:
    choices = [q['answer']] + q.get('wrong', [])
    aiken.append(q['question'] + '\n' + ''.join('%s. %s\n' % (chr(65 + i), c) for i, c in enumerate(choices)) +
                 'ANSWER: A\n')
write('aiken_general', 3, '\n'.join(aiken))

write('bsd_general', 4, ''.join('%s:%s\n' % (q['question'].replace(':', '\\:'), q['answer'].replace(':', '\\:'))
                                 for s, q in questions))

for name, selector, dialect in (('csv_general', 5, 'excel'), ('tsv_general', 6, 'excel-tab')):
    text = io.StringIO()
    w = csv.writer(text, dialect=dialect)
    w.writerow(['subject', 'question', 'answer', 'wrong', 'wrong', 'wrong', 'hint', 'reference'])
    for s, q in questions:
        wrong = (q.get('wrong', []) + ['', '', ''])[:3]
        w.writerow([s, q['question'], q['answer']] + wrong + [q.get('hint', ''), q.get('reference', '')])
    write(name, selector, text.getvalue())
