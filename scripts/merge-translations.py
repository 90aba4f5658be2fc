#!/usr/bin/env python3
"""Git merge driver for the translation files: keeps our messages and adds theirs that we lack.

Enable once per clone:
  git config merge.qtts.driver "python3 scripts/merge-translations.py %O %A %B"
(.gitattributes names the driver for translations/*.ts.)
"""
import re
import sys

MESSAGE = re.compile(r'    <message id="([^"]+)"[^>]*>\n.*?</message>\n', re.S)


def messages(text):
    return {m.group(1): m.group(0) for m in MESSAGE.finditer(text)}


def main():
    _, ours_path, theirs_path = sys.argv[1:4]
    ours = open(ours_path, encoding="utf-8").read()
    theirs = open(theirs_path, encoding="utf-8").read()
    known = messages(ours)
    added = [block for key, block in messages(theirs).items() if key not in known]
    if added:
        closing = ours.rindex("</context>")
        ours = ours[:closing] + "".join(added) + ours[closing:]
    open(ours_path, "w", encoding="utf-8").write(ours)
    return 0


if __name__ == "__main__":
    sys.exit(main())
