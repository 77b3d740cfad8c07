#!/bin/sh
# Runs a command with an ordinary user's rights: as root, without any
# capability, so that root is held to the permission bits of the files it
# owns as any user is; as any other user, as it is.
#     unprivileged.sh COMMAND [ARG...]
if [ "$(id -u)" = 0 ]; then
    exec setpriv --inh-caps=-all --bounding-set=-all -- "$@"
fi
exec "$@"
