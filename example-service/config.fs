# SPDX-License-Identifier: Apache-2.0
# The identity of the consumer IR HAL service: the vendor user and group vendor_zelka_ir, which the
# service runs as (android.hardware.ir-service.zelka.rc) and which own /dev/zelka_ir (ueventd.rc).
# The device's BoardConfig.mk names this file in TARGET_FS_CONFIG_GEN. The value must be one that
# no other config.fs of the device uses, within the vendor ranges 2900-2999 and 5000-5999.

[AID_VENDOR_ZELKA_IR]
value: 2960
