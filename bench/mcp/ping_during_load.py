#!/usr/bin/env python3
"""The wait of a ping on one connection while other clients load the server.

Usage: ping_during_load.py <port> <case>, case one of:
  quiet        nothing else runs
  batch-16mib  one client sends 16 MiB batches of 200,000 prompts/get, one
               after another
  batch-1000   one client sends batches of 1,000 prompts/get (the largest
               batch the server works), one after another
  uploads-48   48 clients each send a 16 MiB body at once, again and again
  unread-600   600 clients each send a batch of 1,000 prompts/get and never
               read the answer; they close when the pings are done
Prints the ping's p50, p99 and worst wait in milliseconds over the pings
sent while the load ran (400 pings, or as many as 30 seconds allow), and how
many loading requests were answered.
"""
import json
import multiprocessing
import socket
import sys
import threading
import time

PORT = int(sys.argv[1])
CASE = sys.argv[2]
PINGS = 400
PINGING_SECONDS = 30


def request(body: bytes) -> bytes:
    return (b"POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nContent-Type: application/json\r\n"
            b"Content-Length: %d\r\n\r\n" % (PORT, len(body))) + body


def exchange(payload: bytes, keep: int) -> bytes:
    """Sends payload and reads the answer to its end; returns its first keep bytes."""
    with socket.create_connection(("127.0.0.1", PORT)) as connection:
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            connection.sendall(payload)
        except (BrokenPipeError, ConnectionResetError):
            pass
        received = bytearray()
        while True:
            try:
                chunk = connection.recv(1 << 20)
            except ConnectionResetError:
                break
            if not chunk:
                break
            if len(received) < keep:
                received += chunk[: keep - len(received)]
        return bytes(received)


def prompts_batch(count: int) -> bytes:
    message = {"jsonrpc": "2.0", "method": "prompts/get", "params": {"name": "work_bugs"}}
    return json.dumps([dict(message, id=i) for i in range(count)]).encode()


def padded_to(size: int, body: bytes) -> bytes:
    return body + b" " * max(0, size - len(body))


SIXTEEN_MIB = 16 * 1024 * 1024
loads = {
    "quiet": (0, b""),
    "batch-16mib": (1, request(padded_to(SIXTEEN_MIB, prompts_batch(200_000))[:SIXTEEN_MIB])),
    "batch-1000": (1, request(prompts_batch(1000))),
    "uploads-48": (48, request(padded_to(SIXTEEN_MIB, b'{"jsonrpc":"2.0","id":1,"method":"ping"}'))),
    "unread-600": (600, request(prompts_batch(1000))),
}
clients, payload = loads[CASE]


def hold_unread(running):
    """Clients that send their request and never read: only closing ends them."""
    connections = []
    for _ in range(clients):
        connection = socket.create_connection(("127.0.0.1", PORT))
        connection.setblocking(False)
        try:
            connection.send(payload)
        except BlockingIOError:
            pass
        connections.append(connection)
    while running.is_set():
        time.sleep(0.05)
    for connection in connections:
        connection.close()


def load(answered, running):
    """The loading clients, in a process of their own so that they never hold
    the pinging thread back."""
    if CASE.startswith("unread"):
        hold_unread(running)
        return
    def client():
        while running.is_set():
            if exchange(payload, 8).startswith(b"HTTP/1.1"):
                with answered.get_lock():
                    answered.value += 1
    threads = [threading.Thread(target=client) for _ in range(clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


answered = multiprocessing.Value("i", 0)
running = multiprocessing.Event()
running.set()
loader = multiprocessing.Process(target=load, args=(answered, running))
loader.start()
# Let the load reach the server before the first ping.
time.sleep(0.5 if clients else 0)
ping = request(b'{"jsonrpc":"2.0","id":1,"method":"ping"}')
waits = []
stop = time.monotonic() + PINGING_SECONDS
while len(waits) < PINGS and time.monotonic() < stop:
    start = time.perf_counter()
    answer = exchange(ping, 1 << 16)
    waits.append((time.perf_counter() - start) * 1000)
    assert answer.startswith(b"HTTP/1.1 200"), answer[:100]
running.clear()
loader.join()
waits.sort()
print("%-12s p50 %8.2f ms  p99 %8.2f ms  worst %8.2f ms  (%d pings; %d loading requests answered)"
      % (CASE, waits[len(waits) // 2], waits[int(len(waits) * 0.99)], waits[-1], len(waits),
         answered.value))
