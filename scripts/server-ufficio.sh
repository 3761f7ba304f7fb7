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
# sequences); TLS with that certificate, also where the server had TLS on with another one (the
# settings in use before are noted beside the data, and named); the lines of pg_hba.conf that let
# the group and the owner in from RETE over TLS only, with a password, before the file's other
# network lines, and a warning naming every line that lets them in from RETE without TLS. The
# password of each new role is asked twice. At its end it reads the certificate the server presents
# over the network and says the server is ready only when it is the one given.
# Run again it only adds: the missing roles (a new POSTAZIONE joins the group) and lines; an
# existing role keeps its password, the rights the owner changed since stay as they are, the
# certificate in use stays when it is the one given (another one installed before is kept aside).
# A POSTAZIONE that names an existing role which is not a workstation of this office (a login role
# whose only group is "studio"), the superuser included, a certificate that is not PEM, has expired
# or is not of the key given, or a key that asks a passphrase are refused before anything changes.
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

# The certificate and its key as the server will read them at every start, without anyone to type
# a passphrase: both PEM, the key the certificate's, the certificate still valid.
command -v openssl > /dev/null || {
  echo "Manca il programma openssl (pacchetto Debian openssl): nessuna modifica eseguita." >&2
  exit 1
}
if ! impronta_data=$(openssl x509 -in "$certificato" -noout -fingerprint -sha256 2>&1); then
  echo "$certificato non è un certificato PEM: nessuna modifica eseguita." >&2
  echo "Dettaglio tecnico: $impronta_data" >&2
  exit 1
fi
if ! openssl x509 -in "$certificato" -noout -checkend 0 > /dev/null; then
  echo "Il certificato $certificato è scaduto ($(openssl x509 -in "$certificato" -noout -enddate)): le postazioni lo rifiuterebbero. Nessuna modifica eseguita." >&2
  exit 1
fi
if ! pubblica=$(openssl pkey -in "$chiave" -passin pass: -pubout 2>&1); then
  echo "$chiave non è una chiave PEM leggibile senza passphrase (il server la legge a ogni avvio senza chiederla): nessuna modifica eseguita." >&2
  echo "Dettaglio tecnico: $pubblica" >&2
  exit 1
fi
if [[ $pubblica != "$(openssl x509 -in "$certificato" -noout -pubkey)" ]]; then
  echo "La chiave $chiave non è quella del certificato $certificato: nessuna modifica eseguita." >&2
  exit 1
fi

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
where name in ('data_directory', 'hba_file', 'ssl', 'ssl_cert_file', 'ssl_key_file', 'listen_addresses', 'port')
union all
select 'origine', name, coalesce(sourcefile || ':' || sourceline, source) from pg_settings
where name in ('ssl', 'ssl_cert_file', 'ssl_key_file')
SQL
); then
  echo "Server PostgreSQL non raggiungibile: nessuna modifica eseguita. Avviare il server e ripetere." >&2
  echo "Dettaglio tecnico: $stato" >&2
  exit 1
fi
declare -A ruolo=() impostazione=() origine=()
database_presente=0 diritti_dati=0
while IFS=$separatore read -r tipo nome valore; do
  case $tipo in
    ruolo) ruolo[$nome]=$valore ;;
    database) database_presente=1 diritti_dati=$valore ;;
    impostazione) impostazione[$nome]=$valore ;;
    origine) origine[$nome]=$valore ;;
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

# The network as the server reads it: the pattern above lets through what is not an address.
if ! errore=$(sql -At -d postgres -v rete="$rete" <<< "select :'rete'::inet" 2>&1); then
  echo "Rete non valida: $rete (es. 192.168.1.0/24): nessuna modifica eseguita." >&2
  echo "Dettaglio tecnico: $errore" >&2
  exit 2
fi

# The office's lines of pg_hba.conf that are missing; they go before the file's network lines
# (the first line that matches a connection decides), so the file is written anew beside itself.
hba=$(readlink -f -- "${impostazione[hba_file]}")
righe_ufficio=()
for riga in "hostssl $database +$gruppo $rete scram-sha-256" "hostssl $database $proprietario $rete scram-sha-256"; do
  grep -qxF -- "$riga" "$hba" || righe_ufficio+=("$riga")
done
if (( ${#righe_ufficio[@]} )) && [[ ! -w $hba || ! -w $(dirname -- "$hba") ]]; then
  echo "$hba non è modificabile dall'utente $(id -un), né lo è la sua cartella: nessuna modifica eseguita." >&2
  exit 1
fi

# TLS with the certificate given. What the server uses now stays when it is that certificate and
# its key; otherwise they are copied beside the data (the server reads only its own key), a copy
# installed there before is kept aside, and another certificate the server had on is replaced,
# its settings noted beside the data.
dati=${impostazione[data_directory]}
crt_ufficio=$dati/redditi-server.crt key_ufficio=$dati/redditi-server.key
note_tls=$dati/redditi-server-precedente.conf
in_uso() { if [[ $1 == /* ]]; then echo "$1"; else echo "$dati/$1"; fi; }
crt_in_uso=$(in_uso "${impostazione[ssl_cert_file]}")
key_in_uso=$(in_uso "${impostazione[ssl_key_file]}")
tls_in_uso=0 copia=nuova imposta_tls=1
if [[ ${impostazione[ssl]} == on ]] && cmp -s -- "$certificato" "$crt_in_uso" && cmp -s -- "$chiave" "$key_in_uso"; then
  tls_in_uso=1
else
  if cmp -s -- "$certificato" "$crt_ufficio" && cmp -s -- "$chiave" "$key_ufficio"; then
    copia=presente
  elif [[ -e $crt_ufficio || -e $key_ufficio ]]; then
    copia=sostituita
  fi
  [[ ${impostazione[ssl]} == on && $crt_in_uso == "$crt_ufficio" && $key_in_uso == "$key_ufficio" ]] && imposta_tls=0
  # ALTER SYSTEM does not win over the server's command line.
  if (( imposta_tls )); then
    for nome in ssl ssl_cert_file ssl_key_file; do
      if [[ ${origine[$nome]} == 'command line' ]]; then
        echo "Il server ha $nome = ${impostazione[$nome]} sulla sua riga di comando, che lo script non può cambiare: nessuna modifica eseguita. Toglierlo da lì (per esempio da pg_ctl.conf), riavviare il server e ripetere lo script." >&2
        exit 1
      fi
    done
  fi
  if [[ ! -w $dati ]]; then
    echo "La cartella dei dati del server $dati non è scrivibile dall'utente $(id -un): nessuna modifica eseguita." >&2
    exit 1
  fi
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

# A file of the server's, whole on disk before it takes its name.
installa() {
  local provvisorio
  provvisorio=$(mktemp -- "$2.XXXXXX") || return 1
  if install -m 0600 -- "$1" "$provvisorio" && sync -- "$provvisorio" && mv -f -- "$provvisorio" "$2"; then
    return 0
  fi
  rm -f -- "$provvisorio"
  return 1
}

configurazione=()
if (( tls_in_uso )); then
  echo "TLS già attivo con il certificato dato ($crt_in_uso): invariato."
else
  if [[ $copia == sostituita ]]; then
    n=1
    while [[ -e $crt_ufficio.$n || -e $key_ufficio.$n ]]; do n=$((n + 1)); done
    for f in "$crt_ufficio" "$key_ufficio"; do
      [[ ! -e $f ]] || mv -- "$f" "$f.$n"
    done
    echo "Il certificato installato prima in $dati è conservato come redditi-server.crt.$n (chiave redditi-server.key.$n)."
  fi
  if [[ $copia != presente ]]; then
    if ! { installa "$certificato" "$crt_ufficio" && installa "$chiave" "$key_ufficio" && sync -- "$dati"; }; then
      echo "Certificato non copiato in $dati: il server non è stato configurato per TLS." >&2
      exit 1
    fi
  fi
  if (( imposta_tls )); then
    if [[ ${impostazione[ssl]} == on ]]; then
      # The settings the server had, as lines of its configuration, added to the ones noted before.
      voce() { printf "%s = '%s'\n" "$1" "${2//\'/\'\'}"; }
      if ! { {
               echo "# Impostazioni TLS del server prima che server-ufficio.sh vi mettesse il certificato dell'ufficio ($(date '+%Y-%m-%d %H:%M:%S'))"
               echo "# ssl: ${origine[ssl]}; ssl_cert_file: ${origine[ssl_cert_file]}; ssl_key_file: ${origine[ssl_key_file]}"
               voce ssl on
               voce ssl_cert_file "${impostazione[ssl_cert_file]}"
               voce ssl_key_file "${impostazione[ssl_key_file]}"
             } >> "$note_tls" && sync -- "$note_tls"; }; then
        echo "Impostazioni TLS precedenti non annotate in $note_tls: nessuna impostazione TLS cambiata." >&2
        exit 1
      fi
      echo "TLS era attivo con un altro certificato, $crt_in_uso (chiave $key_in_uso, impostato in ${origine[ssl_cert_file]}):" \
           "ora il server usa il certificato dato, copiato in $crt_ufficio. Le impostazioni precedenti sono annotate in $note_tls."
    else
      echo "TLS attivato con il certificato dato, copiato in $crt_ufficio."
    fi
    configurazione+=("alter system set ssl_cert_file = :'crt';" "alter system set ssl_key_file = :'key';" "alter system set ssl = on;")
  else
    echo "Certificato del server sostituito con quello dato in $crt_ufficio."
  fi
fi

# The workstations and the owner from the office's network, over TLS only, with a password:
# before the first network line (or include) of the file and the comments just above it.
if (( ${#righe_ufficio[@]} )); then
  provvisorio=$(mktemp -- "$hba.XXXXXX")
  if ! { RIGHE=$(printf '%s\n' "${righe_ufficio[@]}") awk '
           !fatte && /^[ \t]*(#|$)/ { sopra = sopra $0 "\n"; next }
           !fatte && /^[ \t]*(host|include)/ { print ENVIRON["RIGHE"]; fatte = 1 }
           { printf "%s", sopra; sopra = ""; print }
           END { printf "%s", sopra; if (!fatte) print ENVIRON["RIGHE"] }' "$hba" > "$provvisorio" &&
         chmod --reference="$hba" -- "$provvisorio" && sync -- "$provvisorio" && mv -f -- "$provvisorio" "$hba" &&
         sync -- "$(dirname -- "$hba")"; }; then
    rm -f -- "$provvisorio"
    echo "$hba non aggiornato: le postazioni non possono ancora collegarsi." >&2
    exit 1
  fi
fi

ascolto=${impostazione[listen_addresses]}
if [[ $ascolto == localhost || $ascolto == 127.0.0.1 ]]; then
  configurazione+=("alter system set listen_addresses = '*';")
fi
# The server reads its configuration again when it gets to it: its time of reading tells.
letta=$(sql -At -d postgres <<< "select pg_conf_load_time()")
configurazione+=("select pg_reload_conf();")
printf '%s\n' "${configurazione[@]}" | sql -d postgres -v crt="$crt_ufficio" -v key="$key_ufficio" > /dev/null
for ((prova = 0; prova < 300; ++prova)); do
  [[ $(sql -At -d postgres -v letta="$letta" <<< "select pg_conf_load_time() > :'letta'::timestamptz") != t ]] || break
  sleep 0.1
done

# The certificate the server presents on the network, as a workstation reads it before it checks
# it against the office's CA and the server's name: the one given, or the server is not ready.
indirizzo=${ascolto%%,*}
indirizzo=${indirizzo//[[:space:]]/}
case $indirizzo in
  '*' | 0.0.0.0 | '') indirizzo=127.0.0.1 ;;
  ::) indirizzo='[::1]' ;;
  *:*) indirizzo="[$indirizzo]" ;;
esac
presentato=$(timeout 60 openssl s_client -starttls postgres -connect "$indirizzo:${impostazione[port]}" < /dev/null 2>&1) || true
impronta=$(openssl x509 -noout -fingerprint -sha256 <<< "$presentato" 2> /dev/null) || impronta=''
if [[ $impronta != "$impronta_data" ]]; then
  if [[ -z $impronta ]]; then
    echo "Il server non presenta alcun certificato su $indirizzo:${impostazione[port]}: le postazioni non possono collegarsi." >&2
  else
    echo "Il server presenta un altro certificato ($(openssl x509 -noout -subject <<< "$presentato")), non quello dato ($certificato): le postazioni lo rifiuterebbero." >&2
  fi
  echo "Il registro del server dice perché non usa il certificato dato; tolta la causa, ripetere lo script." >&2
  echo "Dettaglio tecnico: impostazioni in uso: $(sql -At -F ' ' -R '; ' -d postgres <<< "select name, setting, coalesce(sourcefile || ':' || sourceline, source) from pg_settings where name in ('ssl', 'ssl_cert_file', 'ssl_key_file') order by name" 2>&1); openssl s_client: $(grep -m 2 -iE 'error|no peer|refused|unable' <<< "$presentato" | tr '\n' ' ')" >&2
  exit 1
fi

errori=$(mktemp)
trap 'rm -f -- "$errori"' EXIT
# The lines that let the office's roles into the archive from its network without TLS: a "host"
# line takes connections with and without it, and the office's "hostssl" lines match only those
# with it. Who runs the server knows what else they serve: they are named, not changed.
if ! senza_tls=$(sql -At -F "$separatore" -d postgres -v rete="$rete" -v database="$database" -v gruppo="$gruppo" \
                   -v proprietario="$proprietario" -v postazioni="$(IFS=,; echo "$*")" 2> "$errori" <<'SQL'
select coalesce(to_jsonb(h) ->> 'file_name', current_setting('hba_file')), h.line_number
from pg_hba_file_rules h, (select :'rete'::inet as rete) r
where h.error is null and h.type in ('host', 'hostnossl', 'hostnogssenc') and h.auth_method <> 'reject'
  and h.database && array['all', :'database']
  and h.user_name && (array['all', '+' || :'gruppo', :'proprietario'] || string_to_array(:'postazioni', ',')
                      || array(select m.rolname::text from pg_auth_members a join pg_roles m on m.oid = a.member
                               join pg_roles g on g.oid = a.roleid where g.rolname = :'gruppo'))
  and case when h.address in ('all', 'samenet') then true
           when h.address = 'samehost' then false
           when h.netmask is null then true
           when family(h.address::inet) <> family(r.rete) then false
           else host(h.address::inet & h.netmask::inet & netmask(r.rete)) = host(r.rete & h.netmask::inet & netmask(r.rete))
      end
order by 1, 2
SQL
); then
  echo "Le regole di $hba non sono leggibili: il server non è stato verificato." >&2
  echo "Dettaglio tecnico: $(< "$errori")" >&2
  exit 1
fi
if [[ -n $senza_tls ]]; then
  while IFS=$separatore read -r file numero; do
    echo "Attenzione: la riga $numero di $file ammette dalla rete $rete, senza TLS, i ruoli dell'ufficio al database $database:"
    echo "    $(sed -n "${numero}p" -- "$file")"
  done <<< "$senza_tls"
  echo "Una postazione che sceglie \"Non cifrata\" vi entra in chiaro: per ammettere l'ufficio solo con TLS togliere quelle righe o farne righe hostssl, poi ricaricare il server (sudo systemctl reload postgresql)."
fi
pronto="Server pronto"
if [[ $ascolto == localhost || $ascolto == 127.0.0.1 ]]; then
  echo "Il server ascolta solo sulla macchina stessa: riavviarlo perché ascolti sulla rete (sudo systemctl restart postgresql)."
  pronto="Server pronto dopo il riavvio"
fi
echo "$pronto: database $database, proprietario $proprietario, postazioni del gruppo $gruppo dalla rete $rete (TLS)."
