-- One POST per connection: the server closes each connection after its
-- answer and wrk opens a new one. BODY is set by the run script.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Accept"] = "application/json, text/event-stream"
wrk.headers["Connection"] = "close"
wrk.body = os.getenv("BODY")
