#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the files that go into an Android tree, as far as that is possible without one:
# - Android.bp parses and is formatted as Soong's own formatter bpfmt wants it, names only files
#   that exist and none of the host stand-ins or test code; its package {} names its license {}
#   module, whose text exists, and no module overrides that with licenses of its own;
# - a module that depends on the HAL library gets its two public headers and nothing else: the
#   folders the library exports (its own and those of the libraries whose headers it re-exports)
#   hold ZkConsumerIr.h and ConsumerIr.h, at their top, and no other file;
# - the VINTF manifest fragments are well-formed XML;
# - sepolicy/file_contexts labels only files that Android.bp installs under /vendor and the node
#   that the ueventd fragment names, with types the policy declares; the init script's binary is
#   one of those files and has an exec type;
# - the init script's user and group are vendor ids of config.fs, and the ueventd fragment gives
#   the node the HAL opens to exactly that user and group, with no access for others.
# Usage: scripts/check-device-files.sh [TREE]   (default: this repository)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

bp=Android.bp
hal_library=vendor.zelka.hardware.ir.impl
public_headers=(ZkConsumerIr.h ConsumerIr.h)
file_contexts=sepolicy/file_contexts
config_fs=example-service/config.fs
ueventd=example-service/ueventd.rc

bad=0
fail() {
    echo "check-device-files: $*" >&2
    bad=1
}

# bpfmt -l names every file it would reformat but exits 0 all the same; a parse error exits
# nonzero. What follows reads Android.bp in bpfmt's layout, so stop here if it is not.
unformatted=$(bpfmt -l "$bp")
if [ -n "$unformatted" ]; then
    echo "check-device-files: not formatted as bpfmt wants: $unformatted" >&2
    bpfmt -d "$bp" >&2
    exit 1
fi

# Every path Android.bp names (the quoted strings with a slash) must exist and lie outside the
# host-only folders.
for path in $(grep -oE '"[^"]*/[^"]*"' "$bp" | tr -d '"'); do
    case "$path" in
        host/* | reference/* | tests/* | tools/* | bench/*) fail "$bp names host-only $path" ;;
    esac
    [ -e "$path" ] || fail "$bp names missing $path"
done

# The facts of Android.bp's modules, one a line:
#   install PATH            a file the device build installs
#   package_license NAME    a name in package {}'s default_applicable_licenses
#   license NAME TEXT...    a license {} module and its license_text
#   exports MODULE DIR...   the include folders a library hands the modules that depend on it
#   reexports MODULE LIB... the libraries whose exported folders it hands on as well
# Modules start with "type {" and end with "}" at the line's start; their own properties are
# indented by 4 blanks, list items by 8. vendor (or soc_specific, proprietary) and
# relative_install_path may come from the defaults a module names.
bp_facts() {
    awk '
        function strings(text, out,    s) {
            out = ""
            while (match(text, /"[^"]*"/)) {
                s = substr(text, RSTART + 1, RLENGTH - 2)
                out = out (out == "" ? "" : " ") s
                text = substr(text, RSTART + RLENGTH)
            }
            return out
        }
        function prop(m, key, depth,    n, i, d) {
            if ((m, key) in val) return val[m, key]
            if (depth > 8) return ""
            n = split(val[m, "defaults"], d, " ")
            for (i = 1; i <= n; i++) {
                if (prop(d[i], key, depth + 1) != "") return prop(d[i], key, depth + 1)
            }
            return ""
        }
        function joined(a, b) {
            return a == "" ? b : (b == "" ? a : a " " b)
        }
        function file_name(path) {
            sub(/.*\//, "", path)
            return path
        }
        /^[a-z_]+ \{$/ { type = $1; split("", cur); list = ""; nest = 0; next }
        /^\}$/ {
            name = cur["name"]
            if (type == "package") pkg = cur["default_applicable_licenses"]
            if (name != "") {
                modules[++count] = name
                mtype[name] = type
                for (k in cur) val[name, k] = cur[k]
            }
            type = ""
            next
        }
        type == "" { next }
        nest > 0 { if ($0 ~ /^    \},?$/) nest = 0; next }
        list != "" {
            if ($0 ~ /^    \],?$/) list = ""
            else cur[list] = cur[list] (cur[list] == "" ? "" : " ") strings($0)
            next
        }
        /^    [a-z_]+: / {
            key = $1
            sub(/:$/, "", key)
            rest = $0
            sub(/^    [a-z_]+: /, "", rest)
            if (rest == "[") { list = key; cur[key] = ""; next }
            if (rest ~ /^\{/) { if (rest !~ /\},?$/) nest = 1; next }
            if (rest ~ /^["[]/) cur[key] = strings(rest)
            else { sub(/,$/, "", rest); cur[key] = rest }
        }
        END {
            n = split(pkg, p, " ")
            for (i = 1; i <= n; i++) print "package_license", p[i]
            for (i = 1; i <= count; i++) {
                m = modules[i]
                if (mtype[m] == "license") print "license", m, val[m, "license_text"]
                if (mtype[m] ~ /^cc_library/) {
                    print "exports", joined(m, joined(prop(m, "export_include_dirs", 0),
                                                      prop(m, "export_system_include_dirs", 0)))
                    print "reexports", joined(m, joined(prop(m, "export_static_lib_headers", 0),
                        joined(prop(m, "export_shared_lib_headers", 0),
                               prop(m, "export_header_lib_headers", 0))))
                }
                partition = "/system"
                if (prop(m, "vendor", 0) == "true" || prop(m, "soc_specific", 0) == "true" ||
                    prop(m, "proprietary", 0) == "true") partition = "/vendor"
                rel = prop(m, "relative_install_path", 0)
                rel = rel == "" ? "" : "/" rel
                if (mtype[m] == "cc_binary") print "install", partition "/bin" rel "/" m
                if (mtype[m] == "cc_library_shared") {
                    print "install", partition "/lib64" rel "/" m ".so"
                    print "install", partition "/lib" rel "/" m ".so"
                }
                if (mtype[m] == "cc_binary" || mtype[m] == "cc_library_shared") {
                    k = split(val[m, "init_rc"], f, " ")
                    for (j = 1; j <= k; j++) print "install", partition "/etc/init/" file_name(f[j])
                    k = split(val[m, "vintf_fragments"], f, " ")
                    for (j = 1; j <= k; j++)
                        print "install", partition "/etc/vintf/manifest/" file_name(f[j])
                }
            }
        }
    ' "$bp"
}
facts=$(bp_facts)
installed=$(sed -n 's/^install //p' <<<"$facts")

# Licenses: package {} names license {} modules of this file whose texts exist; no module
# replaces them with licenses of its own.
package_licenses=$(sed -n 's/^package_license //p' <<<"$facts")
[ -n "$package_licenses" ] || fail "$bp has no package { default_applicable_licenses: [...] }"
for name in $package_licenses; do
    texts=$(sed -n "s/^license $name\( \|$\)//p" <<<"$facts")
    if ! grep -q "^license $name\( \|$\)" <<<"$facts"; then
        fail "package {} names $name, which is no license {} module of $bp"
    elif [ -z "$texts" ]; then
        fail "license $name has no license_text"
    fi
    for text in $texts; do
        [ -f "$text" ] || fail "license $name names missing $text"
    done
done
while IFS= read -r line; do
    fail "$bp overrides the package's licenses: $line"
done < <(grep -nE '^[[:space:]]*licenses:' "$bp" || true)

# What a dependent of the HAL library can include: every folder the library exports, or hands on
# from a library of this file, holds the public headers at its top and nothing else.
fact() {  # fact KIND MODULE: the words of that fact line, one a line
    awk -v kind="$1" -v module="$2" \
        '$1 == kind && $2 == module { for (i = 3; i <= NF; i++) print $i }' <<<"$facts"
}
exported_dirs() {  # exported_dirs MODULE [DEPTH]
    local lib depth=${2:-0}
    fact exports "$1"
    [ "$depth" -lt 8 ] || return 0
    for lib in $(fact reexports "$1"); do
        exported_dirs "$lib" $((depth + 1))
    done
}
awk -v module="$hal_library" '$1 == "exports" && $2 == module { found = 1 } END { exit !found }' \
    <<<"$facts" || fail "$bp has no library $hal_library"
hal_dirs=$(exported_dirs "$hal_library" | sort -u)
for dir in $hal_dirs; do
    [ -d "$dir" ] || continue
    while IFS= read -r file; do
        inside=${file#"$dir"/}
        [[ " ${public_headers[*]} " == *" $inside "* ]] ||
            fail "$hal_library hands its dependents $file (in the exported folder $dir);" \
                "only ${public_headers[*]} may reach them"
    done < <(find "$dir" -type f | sort)
done
for header in "${public_headers[@]}"; do
    found=no
    for dir in $hal_dirs; do
        if [ -f "$dir/$header" ]; then found=yes; fi
    done
    [ "$found" = yes ] || fail "no folder that $hal_library exports holds $header" \
        "(it exports: $(tr '\n' ' ' <<<"$hal_dirs"))"
done

# The SELinux types the policy declares.
declared=$(sed -nE 's/^[[:space:]]*type[[:space:]]+([A-Za-z0-9_]+).*/\1/p' sepolicy/*.te)

# The node: the ueventd fragment's lines are "PATH MODE USER GROUP".
node_lines=$(grep -vE '^[[:space:]]*(#|$)' "$ueventd" || true)
if [ -z "$node_lines" ] || [ "$(wc -l <<<"$node_lines")" -ne 1 ]; then
    fail "$ueventd must set up exactly one node"
fi
read -r node_path node_mode node_user node_group _ <<<"$node_lines"
grep -rqF "\"$node_path\"" device/ ||
    fail "$ueventd sets up $node_path, which the HAL does not open"
case "$node_mode" in
    0[0-7][0-7]0 | [0-7][0-7]0) ;;
    *) fail "$ueventd gives $node_path mode $node_mode: only its user and group may use it" ;;
esac

# file_contexts: "REGEX [FILE TYPE] CONTEXT" lines; each /vendor regex must match a file the
# build installs, each /dev regex the node.
fc_type_of() {  # the type file_contexts gives to PATH, or nothing
    local regex context
    while read -r regex context; do
        if grep -qxE -- "$regex" <<<"$1"; then
            context=${context##* }
            context=${context#u:object_r:}
            echo "${context%%:*}"
            return
        fi
    done < <(grep -vE '^[[:space:]]*(#|$)' "$file_contexts")
}
while read -r regex context; do
    type=${context##* }
    type=${type#u:object_r:}
    type=${type%%:*}
    grep -qx -- "$type" <<<"$declared" ||
        fail "$file_contexts labels $regex $type, which sepolicy/ does not declare"
    case "$regex" in
        /vendor/*)
            grep -qxE -- "$regex" <<<"$installed" ||
                fail "$file_contexts labels $regex, which $bp does not install" \
                    "(it installs: $(tr '\n' ' ' <<<"$installed"))"
            ;;
        /dev/*)
            grep -qxE -- "$regex" <<<"$node_path" ||
                fail "$file_contexts labels $regex, but the node of $ueventd is $node_path"
            ;;
        *) fail "$file_contexts labels $regex, neither a file of the build nor the node" ;;
    esac
done < <(grep -vE '^[[:space:]]*(#|$)' "$file_contexts")
[ -n "$(fc_type_of "$node_path")" ] || fail "$file_contexts does not label $node_path"

# The init scripts Android.bp installs: one service, run as a user and group of config.fs from a
# binary of the build with an exec type.
mapfile -t rc_files < <(grep -oE 'init_rc: \[[^]]*\]' "$bp" | grep -oE '"[^"]*"' | tr -d '"')
[ ${#rc_files[@]} -gt 0 ] || { fail "$bp installs no init script"; rc_files=(/dev/null); }
services=$(awk '$1 == "service" { print $3 }' "${rc_files[@]}")
[ "$(wc -w <<<"$services")" -eq 1 ] ||
    fail "the init scripts (${rc_files[*]}) must start one service"
service_binary=$(head -1 <<<"$services")
rc_user=$(awk '$1 == "user" { print $2 }' "${rc_files[@]}" | head -1)
rc_group=$(awk '$1 == "group" { print $2 }' "${rc_files[@]}" | head -1)
grep -qxF -- "$service_binary" <<<"$installed" ||
    fail "the init script starts $service_binary, which $bp does not install"
exec_type=$(fc_type_of "$service_binary")
case "$exec_type" in
    *_exec) ;;
    *) fail "$file_contexts gives $service_binary '${exec_type}', no exec type of its own" ;;
esac

# config.fs: [AID_VENDOR_NAME] sections with a value in a vendor range; the name is the section's
# lowercased without AID_.
ids=$(awk '
    /^\[AID_/ { name = $0; gsub(/[][]/, "", name); next }
    /^\[/ { name = ""; next }
    name != "" && $1 == "value:" { print name, $2; name = "" }
' "$config_fs")
defined=""
while read -r aid value; do
    [ -n "$aid" ] || continue
    case "$aid" in
        AID_VENDOR_*) ;;
        *) fail "$config_fs defines $aid: vendor ids are named AID_VENDOR_..." ;;
    esac
    if ! [[ "$value" =~ ^[0-9]+$ ]] ||
        ! { { [ "$value" -ge 2900 ] && [ "$value" -le 2999 ]; } ||
            { [ "$value" -ge 5000 ] && [ "$value" -le 5999 ]; }; }; then
        fail "$config_fs gives $aid the value $value," \
            "outside the vendor ranges 2900-2999 and 5000-5999"
    fi
    name=$(tr '[:upper:]' '[:lower:]' <<<"${aid#AID_}")
    defined="$defined $name"
done <<<"$ids"
for who in "user:${rc_user}" "group:${rc_group}"; do
    [[ " $defined " == *" ${who#*:} "* ]] ||
        fail "the init script's ${who%%:*} '${who#*:}' is not defined in $config_fs" \
            "(it defines:$defined)"
done
[ "$node_user" = "$rc_user" ] ||
    fail "$ueventd gives $node_path to user $node_user, the service runs as $rc_user"
[ "$node_group" = "$rc_group" ] ||
    fail "$ueventd gives $node_path to group $node_group, the service's group is $rc_group"

shopt -s nullglob
fragments=(example-service/*.xml)
[ ${#fragments[@]} -gt 0 ] || fail "no VINTF fragment found"
if [ ${#fragments[@]} -gt 0 ] && ! xmllint --noout "${fragments[@]}"; then
    fail "a VINTF fragment is not well-formed"
fi

[ "$bad" -eq 0 ] || exit 1
echo "check-device-files: Android.bp (its dependents get ${public_headers[*]} alone)," \
    "sepolicy/, $config_fs, $ueventd, ${rc_files[*]} and ${fragments[*]} are fine"
