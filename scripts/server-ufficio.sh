#!/usr/bin/env bash
# Sets up the office's PostgreSQL server for the program, run on the server as its superuser:
#
#   sudo -u postgres bash server-ufficio.sh RETE CERTIFICATO CHIAVE [POSTAZIONE...]
#
# RETE the workstations' network (e.g. 192.168.1.0/24); CERTIFICATO and CHIAVE the server's
# certificate for the name the workstations use and its key (PEM). It makes the roles
# "proprietario" (who creates and changes the archive's structure) and "studio" (the group of the
# workstations: data only), one login role per POSTAZIONE in that group, the database "redditi";
# the rights of the group on whatever the owner creates there, now and later (schemas, tables,
# sequences); TLS with that certificate; the lines of pg_hba.conf that let the group and the owner
# in from RETE over TLS only, with a password. The password of each new role is asked twice.
# Run again it adds the missing roles and lines and changes nothing else; an existing role keeps
# its password.
set -euo pipefail

uso() {
  echo "Uso: sudo -u postgres bash server-ufficio.sh RETE CERTIFICATO CHIAVE [POSTAZIONE...]" >&2
  exit 2
}
[[ $# -ge 3 ]] || uso
rete=$1 certificato=$2 chiave=$3
shift 3
database=redditi proprietario=proprietario gruppo=studio

# Names go into SQL and pg_hba.conf: plain identifiers and an address with its mask only.
[[ $rete =~ ^[0-9A-Fa-f:.]+/[0-9]{1,3}$ ]] || { echo "Rete non valida: $rete (es. 192.168.1.0/24)" >&2; exit 2; }
for p in "$@"; do
  [[ $p =~ ^[a-z_][a-z0-9_]{0,62}$ ]] || { echo "Nome di postazione non valido: $p (lettere minuscole, cifre, _)" >&2; exit 2; }
  [[ $p != "$proprietario" && $p != "$gruppo" ]] || { echo "Nome di postazione riservato: $p" >&2; exit 2; }
done
for f in "$certificato" "$chiave"; do
  [[ -r $f ]] || { echo "File non leggibile: $f" >&2; exit 2; }
done

sql() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }
esiste_ruolo() { [[ $(sql -At -d postgres -v nome="$1" <<< "select count(*) from pg_roles where rolname = :'nome'") == 1 ]]; }
# A login role with its password, asked twice. createuser hashes it (SCRAM) before it reaches the
# server, so it is never sent nor logged in clear; it reads it here from its input, in a session of
# its own (without one it would ask the terminal again).
crea_login() {
  if esiste_ruolo "$1"; then
    echo "Ruolo $1 già presente: password invariata"
    return
  fi
  local pw conferma
  IFS= read -r -s -p "Password del ruolo $1: " pw
  [[ ! -t 0 ]] || echo
  IFS= read -r -s -p "Ripetere la password del ruolo $1: " conferma
  [[ ! -t 0 ]] || echo
  [[ -n $pw ]] || { echo "Password vuota: ruolo $1 non creato" >&2; exit 1; }
  [[ $pw == "$conferma" ]] || { echo "Le password non coincidono: ruolo $1 non creato" >&2; exit 1; }
  local errore
  if ! errore=$(printf '%s\n%s\n' "$pw" "$pw" |
                setsid -w createuser --pwprompt --no-superuser --no-createdb --no-createrole "$1" 2>&1 > /dev/null); then
    echo "Ruolo $1 non creato: $errore" >&2
    exit 1
  fi
}

crea_login "$proprietario"
esiste_ruolo "$gruppo" || sql -d postgres -c "create role $gruppo nologin"
for p in "$@"; do
  crea_login "$p"
  sql -d postgres -c "grant $gruppo to $p"
done
if [[ $(sql -At -d postgres -c "select count(*) from pg_database where datname = '$database'") != 1 ]]; then
  createdb --owner="$proprietario" "$database"
fi

# Only the group and the owner connect; whatever the owner creates (the archive's schema and the
# locks' schema at its first start, their tables and sequences, the schema a restore makes again)
# the group may use and change, never its structure. Grants on what exists already come first.
sql -d "$database" <<SQL
revoke all on database $database from public;
grant connect, temporary on database $database to $gruppo;
alter default privileges for role $proprietario grant usage on schemas to $gruppo;
alter default privileges for role $proprietario grant select, insert, update, delete on tables to $gruppo;
alter default privileges for role $proprietario grant usage, select on sequences to $gruppo;
do \$\$
declare s name;
begin
  for s in select nspname from pg_namespace where nspowner = '$proprietario'::regrole loop
    execute format('grant usage on schema %I to $gruppo', s);
    execute format('grant select, insert, update, delete on all tables in schema %I to $gruppo', s);
    execute format('grant usage, select on all sequences in schema %I to $gruppo', s);
  end loop;
end
\$\$;
SQL

# TLS with the office's certificate, copied beside the data (the server reads only its own key).
dati=$(sql -At -d postgres -c "show data_directory")
install -m 0600 "$certificato" "$dati/redditi-server.crt"
install -m 0600 "$chiave" "$dati/redditi-server.key"
sql -d postgres <<SQL
alter system set ssl_cert_file = '$dati/redditi-server.crt';
alter system set ssl_key_file = '$dati/redditi-server.key';
alter system set ssl = on;
SQL

# The workstations and the owner from the office's network, over TLS only, with a password.
hba=$(sql -At -d postgres -c "show hba_file")
[[ ! -s $hba || -z $(tail -c 1 "$hba") ]] || echo >> "$hba"
for riga in "hostssl $database +$gruppo $rete scram-sha-256" "hostssl $database $proprietario $rete scram-sha-256"; do
  grep -qxF "$riga" "$hba" || echo "$riga" >> "$hba"
done
sql -d postgres -c "select pg_reload_conf()" > /dev/null

ascolto=$(sql -At -d postgres -c "show listen_addresses")
if [[ $ascolto == localhost || $ascolto == 127.0.0.1 ]]; then
  sql -d postgres -c "alter system set listen_addresses = '*'"
  echo "Il server ascolta solo sulla macchina stessa: riavviarlo perché ascolti sulla rete (sudo systemctl restart postgresql)."
fi
echo "Server pronto: database $database, proprietario $proprietario, postazioni del gruppo $gruppo dalla rete $rete (TLS)."
