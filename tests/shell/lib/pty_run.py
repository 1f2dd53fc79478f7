#!/usr/bin/python3
"""Runs the program at a terminal on the lines of a file typed ahead, in the
current folder: a run still going after LIMIT seconds gets a break, and
SIGKILL 10 seconds later. The output goes to OUT; the exit status and how
the run ended ("ended", "interrupted", "killed") are printed.

usage: pty_run.py PROG INPUT LIMIT OUT"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pty_session

prog, infile, limit, outfile = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
text, status, how = pty_session.run_input(prog, open(infile).read(), limit)
open(outfile, "w").write(text)
print(status, how)
