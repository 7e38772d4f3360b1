#!/usr/bin/env python3
"""Stands in for the package installer: records its arguments and the SHA-256 of the package it was
handed (the last argument), then exits with the code of ORVINA_INSTALLER_EXIT (0 by default)."""
import hashlib
import json
import os
import sys

record, package = sys.argv[1], sys.argv[-1]
with open(package, "rb") as f:
    digest = hashlib.sha256(f.read()).hexdigest()
with open(record, "w") as f:
    json.dump({"args": sys.argv[2:], "sha256": digest, "mode": oct(os.stat(package).st_mode & 0o777)}, f)
sys.exit(int(os.environ.get("ORVINA_INSTALLER_EXIT", "0")))
