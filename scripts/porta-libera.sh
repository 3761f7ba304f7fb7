# Sourced by the scripts that start a throwaway PostgreSQL cluster with pg_virtualenv. Left to
# itself, pg_virtualenv -t takes the first port its own private configuration does not name, so two
# clusters started at once on one machine (two clones testing side by side) take the same port and
# the second fails. PGPORT set to a port nothing listens on and no socket names is taken instead.
porta_libera() {
  python3 - <<'FINE'
import os, random, socket
for _ in range(500):
    porta = random.randint(20000, 60000)
    if os.path.exists("/var/run/postgresql/.s.PGSQL.%d.lock" % porta) or os.path.exists("/tmp/.s.PGSQL.%d.lock" % porta):
        continue
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", porta))
    except OSError:
        continue
    finally:
        s.close()
    print(porta)
    break
FINE
}
