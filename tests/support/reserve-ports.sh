#!/bin/sh
# Inside a test network namespace: keeps the fixed ports of the client and
# the receiver (the stop listener, discovery, the stream receiver, the
# receiver's cast, keep-alive, input, mirror-state and control ports, and
# the local API's port in the tests) out of the namespace's ephemeral range,
# so a socket bound to port 0 in a test can never take one of them just
# before the program that listens there starts.
echo 47111,48689,48700,51030,51040,51050,51060,51061,52020,52030,54696,57395 \
  > /proc/sys/net/ipv4/ip_local_reserved_ports 2>/dev/null || true
