"""Reads a multipart/form-data body with Python's email parser.

Usage: parse_multipart.py CONTENT_TYPE < body
Prints JSON: {"defects": [...], "parts": [{"name", "filename", "content_type",
"payload_base64"}]}.
"""
import base64
import email
import email.policy
import json
import sys

content_type = sys.argv[1]
body = sys.stdin.buffer.read()
message = email.message_from_bytes(
    b"Content-Type: " + content_type.encode("utf-8") + b"\r\n\r\n" + body,
    policy=email.policy.HTTP,
)
parts = []
defects = [type(defect).__name__ for defect in message.defects]
if message.is_multipart():
    for part in message.iter_parts():
        defects += [type(defect).__name__ for defect in part.defects]
        parts.append({
            "name": part.get_param("name", header="content-disposition"),
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "payload_base64": base64.b64encode(part.get_payload(decode=True) or b"").decode(),
        })
print(json.dumps({"defects": defects, "parts": parts}))
