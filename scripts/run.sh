#!/usr/bin/env bash
# Installs what is missing, builds, creates the supplied database next to the program when it is
# missing, and starts gmv.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh gmv gmv-db
bin=build/bin
[ -f "$bin/gmv.db" ] || "$bin/gmv-db" create "$bin/gmv.db"
exec "$bin/gmv"
