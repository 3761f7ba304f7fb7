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
# Run again it only adds: the missing roles (a new POSTAZIONE joins the group) and lines; an
# existing role keeps its password, the rights the owner changed since stay as they are, an
# installed certificate stays. A POSTAZIONE that names an existing role which is not a workstation
# of this office (a login role whose only group is "studio"), the superuser included, is refused
# before anything changes.
set -euo pipefail

uso() {
  echo "Uso: sudo -u postgres bash server-ufficio.sh RETE CERTIFICATO CHIAVE [POSTAZIONE...]" >&2
  exit 2
}
[[ $# -ge 3 ]] || uso
rete=$1 certificato=$2 chiave=$3
shift 3
database=redditi proprietario=proprietario gruppo=studio
# The mark, on the database, of the group's rights given once: a rerun does not give them again.
segno="redditi-sp: diritti del gruppo $gruppo impostati"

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

# The server's state in one reading, which also tells whether it can be reached: nothing is asked
# while it cannot. A role of the server is a workstation of this office when it may log in, has no
# power of its own and its only group is the office's.
separatore=$'\x1f'
if ! stato=$(sql -At -F "$separatore" -d postgres -v gruppo="$gruppo" -v database="$database" -v segno="$segno" 2>&1 <<'SQL'
select 'ruolo', r.rolname,
       (r.rolcanlogin and not (r.rolsuper or r.rolcreaterole or r.rolcreatedb or r.rolreplication or r.rolbypassrls)
        and exists (select 1 from pg_auth_members m join pg_roles g on g.oid = m.roleid
                    where m.member = r.oid and g.rolname = :'gruppo')
        and not exists (select 1 from pg_auth_members m join pg_roles g on g.oid = m.roleid
                        where m.member = r.oid and g.rolname <> :'gruppo'))::int::text
from pg_roles r where r.rolname ~ '^[a-z_][a-z0-9_]*$'
union all
select 'database', datname, (coalesce(shobj_description(oid, 'pg_database'), '') = :'segno')::int::text
from pg_database where datname = :'database'
union all
select 'impostazione', name, setting from pg_settings
where name in ('data_directory', 'hba_file', 'ssl', 'listen_addresses')
SQL
); then
  echo "Server PostgreSQL non raggiungibile: nessuna modifica eseguita. Avviare il server e ripetere." >&2
  echo "Dettaglio tecnico: $stato" >&2
  exit 1
fi
declare -A ruolo=() impostazione=()
database_presente=0 diritti_dati=0
while IFS=$separatore read -r tipo nome valore; do
  case $tipo in
    ruolo) ruolo[$nome]=$valore ;;
    database) database_presente=1 diritti_dati=$valore ;;
    impostazione) impostazione[$nome]=$valore ;;
  esac
done <<< "$stato"

estranei=0
for p in "$@"; do
  if [[ -n ${ruolo[$p]+x} && ${ruolo[$p]} != 1 ]]; then
    echo "Il ruolo $p esiste già e non è una postazione di questo ufficio (un ruolo di accesso del solo gruppo $gruppo): non può diventarlo." >&2
    estranei=1
  fi
done
if (( estranei )); then
  echo "Nessuna modifica eseguita: per le postazioni indicare nomi di ruoli nuovi o già postazioni dell'ufficio." >&2
  exit 1
fi

# Every new role's password, asked twice, before anything changes.
declare -A password=()
nuovi=()
for r in "$proprietario" "$@"; do
  [[ -z ${password[$r]+x} ]] || continue
  if [[ -n ${ruolo[$r]+x} ]]; then
    echo "Ruolo $r già presente: password invariata"
    password[$r]=''
    continue
  fi
  pw='' conferma=''
  IFS= read -r -s -p "Password del ruolo $r: " pw || true
  [[ ! -t 0 ]] || echo
  IFS= read -r -s -p "Ripetere la password del ruolo $r: " conferma || true
  [[ ! -t 0 ]] || echo
  [[ -n $pw ]] || { echo "Password vuota: ruolo $r non creato, nessuna modifica eseguita" >&2; exit 1; }
  [[ $pw == "$conferma" ]] || { echo "Le password non coincidono: ruolo $r non creato, nessuna modifica eseguita" >&2; exit 1; }
  password[$r]=$pw
  nuovi+=("$r")
done
unset pw conferma

# A login role with its password. createuser hashes it (SCRAM) before it reaches the server, so it
# is never sent nor logged in clear; it reads it here from its input, in a session of its own
# (without one it would ask the terminal again).
crea_login() {
  local errore
  if ! errore=$(printf '%s\n%s\n' "$2" "$2" |
                setsid -w createuser --pwprompt --no-superuser --no-createdb --no-createrole "$1" 2>&1 > /dev/null); then
    echo "Ruolo $1 non creato: $errore" >&2
    exit 1
  fi
}

for r in "${nuovi[@]}"; do
  crea_login "$r" "${password[$r]}"
done
password=()
# The group, and the new workstations in it.
gruppi=()
[[ -n ${ruolo[$gruppo]+x} ]] || gruppi+=("create role $gruppo nologin;")
for r in "${nuovi[@]}"; do
  [[ $r == "$proprietario" ]] || gruppi+=("grant $gruppo to $r;")
done
(( ${#gruppi[@]} == 0 )) || printf '%s\n' "${gruppi[@]}" | sql -d postgres
(( database_presente )) || createdb --owner="$proprietario" "$database"

# Only the group and the owner connect; whatever the owner creates (the archive's schema and the
# locks' schema at its first start, their tables and sequences, the schema a restore makes again)
# the group may use and change, never its structure. Grants on what exists already come first.
# Given once, with the mark, in one transaction: what the owner revokes later stays revoked.
if (( ! diritti_dati )); then
  sql --single-transaction -d "$database" <<SQL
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
comment on database $database is '$segno';
SQL
fi

# TLS with the office's certificate, copied beside the data (the server reads only its own key);
# a certificate installed already, and TLS the server has on already, stay as they are.
dati=${impostazione[data_directory]}
if [[ -e $dati/redditi-server.crt || -e $dati/redditi-server.key ]]; then
  echo "Certificato del server già installato in $dati: invariato."
else
  install -m 0600 "$certificato" "$dati/redditi-server.crt"
  install -m 0600 "$chiave" "$dati/redditi-server.key"
fi
configurazione=()
if [[ ${impostazione[ssl]} != on ]]; then
  configurazione+=("alter system set ssl_cert_file = '$dati/redditi-server.crt';"
                   "alter system set ssl_key_file = '$dati/redditi-server.key';"
                   "alter system set ssl = on;")
fi

# The workstations and the owner from the office's network, over TLS only, with a password.
hba=${impostazione[hba_file]}
[[ ! -s $hba || -z $(tail -c 1 "$hba") ]] || echo >> "$hba"
for riga in "hostssl $database +$gruppo $rete scram-sha-256" "hostssl $database $proprietario $rete scram-sha-256"; do
  grep -qxF "$riga" "$hba" || echo "$riga" >> "$hba"
done

ascolto=${impostazione[listen_addresses]}
if [[ $ascolto == localhost || $ascolto == 127.0.0.1 ]]; then
  configurazione+=("alter system set listen_addresses = '*';")
fi
configurazione+=("select pg_reload_conf();")
printf '%s\n' "${configurazione[@]}" | sql -d postgres > /dev/null
if [[ $ascolto == localhost || $ascolto == 127.0.0.1 ]]; then
  echo "Il server ascolta solo sulla macchina stessa: riavviarlo perché ascolti sulla rete (sudo systemctl restart postgresql)."
fi
echo "Server pronto: database $database, proprietario $proprietario, postazioni del gruppo $gruppo dalla rete $rete (TLS)."
