import { hasShellApi, invoke, listen } from '../../shell/core';
import { rename } from '../../shell/fs';
import type { ConvertBridge } from './convertBridge';

/** The Convert screen's road to the desktop shell. */
export const desktopConvertBridge: ConvertBridge = {
  isDesktop: hasShellApi,
  call: (command, args) => invoke(command, args),
  listen: (event, handler) => listen(event, handler),
  rename: (from, to) => rename(from, to),
};
